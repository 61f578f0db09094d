#pragma once

#include <juce_core/juce_core.h>
#include <iterator>

namespace kerfmill::test
{
    /** Numbers that no control produces, as a careless or hostile state may carry them. */
    inline const char* const hostileNumbers[] = { "nan", "inf", "-inf", "1e300", "-1e300" };
    constexpr int numHostileNumbers = (int) std::size (hostileNumbers);

    /** Hostile number `i` of the table, cycling. */
    inline juce::String hostileNumber (int i) { return hostileNumbers[i % numHostileNumbers]; }

    /** Gives every snapshot child of a state element a hostile number in each of its step
        values (slice, on/off, reverse, level) and sequence values (direction, start, size,
        speed, groove): value j of snapshot k holds hostile number k + j, so every number reaches
        every value in some snapshot. The editor's tests select the snapshots; the fuzz targets
        start from such a state (FuzzSeeds). */
    inline void fillSnapshotsWithHostileNumbers (juce::XmlElement& state)
    {
        constexpr int numSteps = 16;
        int k = 0;
        for (auto* snapshot : state.getChildIterator())
        {
            int j = 0;
            for (const auto* lane : { "grid_slicestep", "grid_onoffstep", "grid_revstep", "grid_volstep" })
                for (int n = 1; n <= numSteps; ++n)
                    snapshot->setAttribute (lane + juce::String (n), hostileNumber (k + j++));
            for (const auto* id : { "seq_dir", "seq_strt", "seq_size", "seq_spd", "groove_amt" })
                snapshot->setAttribute (id, hostileNumber (k + j++));
            ++k;
        }
    }
}

#include "core/Kerfmill_ParamProfile.h"

namespace
{
    struct LaneRow
    {
        const char* idPrefix;
        const char* namePrefix;
        float start, end, interval, defaultValue;
    };

    // Lanes in index order: slice, on/off, reverse, level, lock.
    constexpr LaneRow laneRows[] = {
        { "grid_slicestep", "Slice Step", 0.0f, 35.0f, 1.0f, 35.0f },
        { "grid_onoffstep", "OnOff Step", 0.0f, 1.0f, 1.0f, 1.0f },
        { "grid_revstep", "Rev Step", 0.0f, 1.0f, 1.0f, 0.0f },
        { "grid_volstep", "Volume Step", 0.0f, 2.0f, 0.0f, 1.0f },
        { "grid_lockstep", "Lock Step", 0.0f, 1.0f, 1.0f, 0.0f },
    };

    struct FixedRow
    {
        const char* id;
        const char* name;
        float start, end, interval, defaultValue;
    };

    // Rows 80..90.
    constexpr FixedRow fixedRows[] = {
        { "seq_dir", "SEQ Dir", 0.0f, 5.0f, 1.0f, 0.0f },
        { "seq_strt", "SEQ Start", 0.0f, 15.0f, 1.0f, 0.0f },
        { "seq_size", "SEQ Size", 0.0f, 15.0f, 1.0f, 15.0f },
        { "seq_spd", "SEQ Speed", 0.0f, 3.0f, 1.0f, 0.0f },
        { "groove_amt", "Groove Amount", 0.0f, 1.0f, 0.0f, 0.0f },
        { "out_width", "Out Width", 0.0f, 2.0f, 0.0f, 1.0f },
        { "out_gain", "Out Gain", 0.0f, 12.0f, 0.0f, 0.0f },
        { "out_lev", "Out Level", 0.0f, 1.0f, 0.0f, 1.0f },
        { "out_limit", "Out Limiter", 0.0f, 1.0f, 1.0f, 0.0f },
        { "ptrn_snap", "Pattern Snap", 0.0f, 23.0f, 1.0f, 0.0f },
        { "dummy", "Dummy", 0.0f, 1.0f, 1.0f, 0.0f },
    };

    /** A parameter range that snaps as the framework's does, except that NaN counts as a
        missing value, 0, brought into the range. The framework's snapping passes NaN through,
        so a NaN handed to a parameter (by a host, or from damaged state) would stay in it, and
        a slider bound to it would never settle: NaN never equals the value it holds, so each
        update of the slider asks for another. Every parameter and every attached control snaps
        through this function. */
    juce::NormalisableRange<float> makeRange (float start, float end, float interval)
    {
        auto snap = [interval] (float rangeStart, float rangeEnd, float value)
        {
            if (std::isnan (value))
                value = 0.0f;

            if (interval > 0.0f)
                value = rangeStart + interval * std::floor ((value - rangeStart) / interval + 0.5f);

            return (value <= rangeStart || rangeEnd <= rangeStart) ? rangeStart : (value >= rangeEnd ? rangeEnd : value);
        };

        juce::NormalisableRange<float> range (start, end, nullptr, nullptr, std::move (snap));
        range.interval = interval;
        return range;
    }
}

void Kerfmill_ParamProfile::makeMyParamProfiles()
{
    using namespace ParamIndex;

    paramIds.clear();
    paramNames.clear();
    for (int i = 0; i < numParams; ++i)
    {
        paramIds.add ({});
        paramNames.add ({});
    }
    paramRanges.assign (numParams, juce::NormalisableRange<float> (0.0f, 1.0f));
    paramDefaults.assign (numParams, 0.0f);

    metaParamIndices = { patternSnap };

    steppedParamIndices.clear();
    for (int j = 0; j < numSteps; ++j)
        steppedParamIndices.addArray ({ j + sliceStep, j + onOffStep, j + revStep, j + lockStep });
    steppedParamIndices.addArray ({ seqDir, seqStart, seqSize, seqSpeed });

    switchParamIndices.clear();
    for (int k = 0; k < numSteps; ++k)
        switchParamIndices.addArray ({ onOffStep + k, revStep + k, lockStep + k });

    int row = 0;
    for (const auto& lane : laneRows)
    {
        for (int n = 1; n <= numSteps; ++n, ++row)
        {
            paramIds.set (row, lane.idPrefix + juce::String (n));
            paramNames.set (row, lane.namePrefix + juce::String (n).paddedLeft ('0', 2));
            paramRanges[(size_t) row] = makeRange (lane.start, lane.end, lane.interval);
            paramDefaults[(size_t) row] = lane.defaultValue;
        }
    }

    for (const auto& fixed : fixedRows)
    {
        paramIds.set (row, fixed.id);
        paramNames.set (row, fixed.name);
        paramRanges[(size_t) row] = makeRange (fixed.start, fixed.end, fixed.interval);
        paramDefaults[(size_t) row] = fixed.defaultValue;
        ++row;
    }

    jassert (row == numParams);
}

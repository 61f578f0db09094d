#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>

/** The process-wide set of amplitude-shape tables, one per shape number 0..99. Each table maps
    a position 0..1 within a note to a gain.

    Held through juce::SharedResourcePointer<WaveTables>: the first holder builds the tables
    (under the holder's shared-resource lock), the last one to go destroys them. They are never
    written after construction, so any thread may read them; a lookup allocates nothing.

    Shapes 0..35 are distinct curves (rises, arches, windows and their doubled forms); shapes
    36..99 are the identity. No voice applies a shape in this edition: the tables exist so that
    the stored shape lane keeps its meaning. */
class WaveTables
{
public:
    using Table = juce::dsp::LookupTableTransform<double>;

    static constexpr int numTables = 100;
    static constexpr int numShapedTables = 36;    // tables above this hold the identity
    static constexpr size_t numPoints = 128;

    WaveTables();

    /** The table of a shape; shapes outside 0..99 are brought into that range. */
    const Table& getTable (int shape) const noexcept;

    /** The gain of `shape` at position x. x is clamped to 0..1 (a non-finite x reads as 0),
        and the value is interpolated linearly between the two neighbouring points. */
    double lookup (int shape, double x) const noexcept;

private:
    void buildTables();

    std::array<Table, numTables> tables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveTables)
};

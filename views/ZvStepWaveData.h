#pragma once

#include <juce_graphics/juce_graphics.h>

/** The step-shape icons: 36 shapes (ramps, curves, triangles, humps, plateaus, windows and their
    doubled forms) and an X for every slot without a shape, each drawn in `iconBox` with y pointing
    down (level 0 on the bottom edge, level 1 on the top edge). Geometry only: the look-and-feel
    that draws an icon decides its colour, and whether it is stroked or filled.

    Built once by the constructor and never changed afterwards; used on the message thread only.
    Users copy a path and transform the copy; the table itself stays as built. */
class ZvStepWaveData
{
public:
    static constexpr int numShapes = 36;   // icons 0 to 35 are shapes
    static constexpr int numIcons = 100;   // icons 36 to 99 are the empty-slot X

    ZvStepWaveData();

    /** The icon of a shape index 0 to 99; any other index gets the empty-slot X, which is what a
        slot without a shape shows. */
    const juce::Path& getIcon (int index) const;

    /** The box every icon is drawn in: (0, 0, 100, 100). */
    juce::Rectangle<float> iconBox;

    /** Exactly `numIcons` paths, entry i being the icon of shape index i. */
    juce::Array<juce::Path> iconPaths;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvStepWaveData)
};

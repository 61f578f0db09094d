#pragma once

#include <juce_graphics/juce_graphics.h>

/** The eight division-pattern icons, in the order of the division items "x", "xx", "_x", "xxx",
    "xx_", "x_x", "_xx" and "__x": a step split into one, two or three cells, a hit drawn as a
    rectangle over its cell (full box height) and a rest as a 2-unit-thick line along the bottom
    edge. Drawn in `iconBox` with y pointing down; geometry only.

    Built by the constructor and never changed afterwards; used on the message thread only. */
class ZvStepDivData
{
public:
    static constexpr int numIcons = 8;

    ZvStepDivData();

    /** Division icon 0 to 7; any other index gets an empty path. */
    const juce::Path& getIcon (int index) const;

    juce::Path divIcon0, divIcon1, divIcon2, divIcon3, divIcon4, divIcon5, divIcon6, divIcon7;

    /** The box every icon is drawn in: (0, 0, 100, 100). */
    juce::Rectangle<float> iconBox;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvStepDivData)
};

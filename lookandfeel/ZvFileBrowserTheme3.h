#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

/** The file browser's colours, one process-wide table held through juce::SharedResourcePointer
    and fixed after construction. Message thread. */
class ZvFileBrowserTheme3
{
public:
    static constexpr int numColours = 13;

    /** What each entry paints. */
    enum Index
    {
        scrollThumb = 0,     // the tree's scroll-bar thumb
        rowText = 1,         // row text and the row icons
        selectedRowText = 2,
        selectedRow = 3,     // background of the selected row
        treeLines = 4,
        unused = 5,
        flatButton = 6,      // Preview and Load body
        flatButtonText = 7,
        flatButtonTextOn = 8,
        background = 9,      // the whole browser; Change Root and Up when on
        listPanel = 10,      // the panel behind the tree; Change Root and Up when off
        nameStrip = 11,
        nameStripText = 12
    };

    ZvFileBrowserTheme3();

    juce::Colour operator[] (Index index) const noexcept { return colours[(size_t) index]; }

    std::array<juce::Colour, numColours> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFileBrowserTheme3)
};

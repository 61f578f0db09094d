#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

/** The process-wide table of theme colours, held through juce::SharedResourcePointer and
    fixed after construction. Message thread. */
class Kerfmill_Theme
{
public:
    static constexpr int numColours = 38;

    /** The entries the panels read, by what they show. One entry serves several purposes where
        the panels share a colour: the light one is text on dark faces and the ground of light
        strips alike. */
    static constexpr size_t light = 0;               // 0xffe1e1d6
    static constexpr size_t windowBackground = 1;    // 0xff272725: window, top bar, tab text
    static constexpr size_t tooltipBackground = 2;   // 0xff272725
    static constexpr size_t titleText = 3;           // 0xffdbd3d1
    static constexpr size_t gridLabel = 4;           // 0xff273b3e: the step grid's row labels
    static constexpr size_t panelGround = 5;         // 0xff626a6a: main panel, footer, meters, sample name
    static constexpr size_t sliceEditorGround = 6;   // 0xff181820
    static constexpr size_t hintText = 7;            // 0xffe5dfd8
    static constexpr size_t teal = 8;                // 0xff41a49e: the waveform, its scroll thumb, steps on
    static constexpr size_t dark = 13;               // 0xff423f3f
    static constexpr size_t orange = 14;             // 0xffea700b: the pitch knobs' track, locked steps' text
    static constexpr size_t attackBar = 15;          // 0xfffe741c
    static constexpr size_t gateBar = 16;            // 0xffea4061
    static constexpr size_t levelBar = 18;           // 0xffffc30b: the level and probability bars
    static constexpr size_t randomiseTool = 19;      // 0xff476c56
    static constexpr size_t setAllTool = 20;         // 0xffdca809
    static constexpr size_t rotateTool = 21;         // 0xffed7170
    static constexpr size_t duplicateTool = 22;      // 0xff9e8ad8
    static constexpr size_t white = 23;              // 0xffffffff

    Kerfmill_Theme();

    std::array<juce::Colour, numColours> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_Theme)
};

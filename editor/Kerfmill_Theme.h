#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

/** The process-wide table of theme colours, held through juce::SharedResourcePointer and
    fixed after construction. Message thread. */
class Kerfmill_Theme
{
public:
    static constexpr int numColours = 38;

    Kerfmill_Theme();

    std::array<juce::Colour, numColours> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_Theme)
};

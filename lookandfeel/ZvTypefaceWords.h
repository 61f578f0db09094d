#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typeface words by which the editor's fonts pick an embedded face (the common
    look-and-feel maps each word to its font file), and the one way fonts are made from them. */
namespace ZvTypefaceWords
{
    constexpr const char* medium = "Medium";
    constexpr const char* semiBold = "SemiBold";
    constexpr const char* bold = "Bold";

    /** A font of the given face with the bold style flag, sized to `pointHeight` points. */
    inline juce::Font makeFont (const char* word, float pointHeight)
    {
        return juce::Font (juce::String (word), 1.0f, juce::Font::bold).withPointHeight (pointHeight);
    }
}

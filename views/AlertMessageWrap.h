#pragma once

#include <juce_graphics/juce_graphics.h>

/** Breaks the words of an alert's message that are wider than a readable line (a long path, a
    long file name) into lines no wider than that. The framework's alert window wraps its text
    only between words and makes itself as wide as its widest word, up to most of the screen:
    one long path would make the whole window that wide and its text unreadable.

    Message thread (it measures text with fonts). */
class AlertMessageWrap
{
public:
    /** `message` with every word (a run of characters between white space) that is wider than
        `maxLineWidth` in `font` broken into lines no wider: after a path separator where one
        lies in the second half of the line, else between two characters. White space and
        shorter words stay as they are. */
    static juce::String breakLongWords (const juce::String& message, const juce::Font& font, float maxLineWidth);

private:
    static juce::String breakWord (const juce::String& word, const juce::Font& font, float maxLineWidth);
};

#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/** A text member whose owner hears of each change at once, on the thread that made it (see
    ObservedValueSource, the same for juce::Value). Reads as a juce::String; not copyable, so a
    copy of the text is always a plain String. Not thread-safe: its owner's thread only. */
class ObservedText
{
public:
    ObservedText() = default;

    ObservedText& operator= (const juce::String& newText)
    {
        if (newText != text)
        {
            text = newText;
            if (changed != nullptr)
                changed();
        }

        return *this;
    }

    operator const juce::String&() const noexcept { return text; }
    bool isEmpty() const noexcept { return text.isEmpty(); }

    friend bool operator== (const ObservedText& a, const juce::String& b) noexcept { return a.text == b; }
    friend bool operator== (const ObservedText& a, const char* b) noexcept { return a.text == b; }
    friend bool operator!= (const ObservedText& a, const juce::String& b) noexcept { return a.text != b; }
    friend bool operator!= (const ObservedText& a, const char* b) noexcept { return a.text != b; }

    /** The observer, or nullptr for none. */
    void observe (std::function<void()> observer) { changed = std::move (observer); }

private:
    juce::String text;
    std::function<void()> changed;

    JUCE_DECLARE_NON_COPYABLE (ObservedText)
};

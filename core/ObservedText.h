#pragma once

#include "core/ChangeDoor.h"
#include <juce_core/juce_core.h>

/** A text member whose every change passes through a door (ChangeDoor), as ObservedValueSource
    does for a juce::Value. Reads as a juce::String; not copyable, so a copy of the text is
    always a plain String. Not thread-safe: its owner's thread only. */
class ObservedText
{
public:
    ObservedText() = default;

    ObservedText& operator= (const juce::String& newText)
    {
        if (newText != text)
            passThrough (door, [this, &newText] { text = newText; });

        return *this;
    }

    operator const juce::String&() const noexcept { return text; }
    bool isEmpty() const noexcept { return text.isEmpty(); }

    friend bool operator== (const ObservedText& a, const juce::String& b) noexcept { return a.text == b; }
    friend bool operator== (const ObservedText& a, const char* b) noexcept { return a.text == b; }
    friend bool operator!= (const ObservedText& a, const juce::String& b) noexcept { return a.text != b; }
    friend bool operator!= (const ObservedText& a, const char* b) noexcept { return a.text != b; }

    /** The door its changes pass through, or nullptr for none. */
    void setDoor (ChangeDoor newDoor) { door = std::move (newDoor); }

private:
    juce::String text;
    ChangeDoor door;

    JUCE_DECLARE_NON_COPYABLE (ObservedText)
};

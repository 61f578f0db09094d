#pragma once

#include <juce_core/juce_core.h>

/** The state element from text that should be UTF-8 state XML: a preset's entry or a pasted
    text. The text must be valid UTF-8, hold no zero byte (XML holds none: text with one is
    damaged, not a state that ends there), parse within the bounded XML reader's limits and have
    the state's root tag.

    Any thread; no state. */
class ZvPresetStateText
{
public:
    /** The longest text read, as the state XML of the host is bounded. */
    static constexpr size_t maxTextBytes = 16 * 1024 * 1024;

    enum class Status
    {
        ok,
        notUtf8,
        notAPreset // too long, a zero byte, no XML, or a root of another tag
    };

    struct Parsed
    {
        Status status = Status::notAPreset;
        std::unique_ptr<juce::XmlElement> state; // set only when status is ok
    };

    /** Parses `numBytes` bytes at `data`; `stateTag` is the root tag (any letter case). */
    static Parsed parse (const void* data, size_t numBytes, const juce::String& stateTag);

    /** What parse says of every text that begins with the `numBytes` bytes at `data`, where
        the bytes tell: notUtf8 when they are not valid UTF-8, notAPreset when they hold a zero
        byte or their first markup cannot start the state element
        (PluginStateXml::mayBeginText). `ok` whenever the bytes end before a refusal is
        certain, so the first bytes of every text that parse accepts give `ok`. */
    static Status judgeStart (const void* data, size_t numBytes, const juce::String& stateTag);
};

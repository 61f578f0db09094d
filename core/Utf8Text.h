#pragma once

#include <juce_core/juce_core.h>

/** The check that bytes from outside (file names, a dialog program's answer, host state, preset
    entries, pasted text) pass before anything makes a juce::String of them. The framework's
    string steps over a multi-byte character by the length its lead byte announces, so a
    malformed sequence sends every later walk of the text past its end.

    Any thread; no state. */
class Utf8Text
{
public:
    /** True when the bytes are well-formed UTF-8: no stray continuation bytes, no truncated,
        overlong or surrogate sequences, nothing above U+10FFFF. A zero byte counts as a
        character like any other. */
    static bool isValid (const char* bytes, size_t numBytes) noexcept;

    /** The same for the text up to its terminating zero. */
    static bool isValid (const char* text) noexcept;

    /** False only when no text that begins with these bytes is valid UTF-8. The bytes may end
        inside a character: the last one, which may be cut short, is not judged. */
    static bool mayBeginValid (const char* bytes, size_t numBytes) noexcept;

    /** The longest start of `text` that takes at most `maxBytes` bytes as UTF-8 and ends on a
        character boundary: a cut never leaves part of a character behind. */
    static juce::String limitBytes (const juce::String& text, size_t maxBytes);

    /** False for the characters XML 1.0 cannot hold, not even as a reference: the control
        characters other than tab, line feed and carriage return, U+FFFE and U+FFFF (and the
        zero, which ends every text here). */
    static bool xmlCanHold (juce::juce_wchar c) noexcept
    {
        return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c != 0xfffe && c != 0xffff);
    }

    /** `text` with every character that XML 1.0 cannot hold (xmlCanHold) replaced by U+FFFD.
        The framework's writer would write them as references that conforming readers refuse
        (ours takes them only so that what earlier versions wrote still loads): a state or
        settings file holding one would not load elsewhere. */
    static juce::String replaceCharactersXmlCannotHold (const juce::String& text);
};

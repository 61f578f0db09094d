#include "core/Utf8Text.h"
#include <cstring>

namespace
{
    constexpr unsigned char continuationMask = 0xc0, continuationBits = 0x80;

    bool isContinuation (unsigned char c) noexcept { return (c & continuationMask) == continuationBits; }
}

bool Utf8Text::isValid (const char* text, size_t numBytes) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The sequence length and the allowed range of its second byte (RFC 3629, table 3-7 of
        // the Unicode standard): this rules out overlong forms, surrogates and values past
        // U+10FFFF, so the framework's decoder reads back exactly these bytes.
        size_t length = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       { length = 2; }
        else if (lead == 0xe0)                  { length = 3; secondLow = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec)  { length = 3; }
        else if (lead == 0xed)                  { length = 3; secondHigh = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef)  { length = 3; }
        else if (lead == 0xf0)                  { length = 4; secondLow = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  { length = 4; }
        else if (lead == 0xf4)                  { length = 4; secondHigh = 0x8f; }
        else                                    { return false; }

        if (numBytes - i < length)
            return false;

        const auto second = bytes[i + 1];
        if (second < secondLow || second > secondHigh)
            return false;

        for (size_t k = 2; k < length; ++k)
            if (! isContinuation (bytes[i + k]))
                return false;

        i += length;
    }

    return true;
}

bool Utf8Text::isValid (const char* text) noexcept
{
    return text != nullptr && isValid (text, std::strlen (text));
}

bool Utf8Text::mayBeginValid (const char* text, size_t numBytes) noexcept
{
    // In valid UTF-8 every byte that is no continuation byte starts a character, and at most
    // three continuation bytes follow it: the bytes before the last character's lead byte are
    // whole characters, and must be valid.
    constexpr size_t maxContinuationBytes = 3;
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    auto continuationStart = numBytes;
    while (continuationStart > 0 && numBytes - continuationStart <= maxContinuationBytes
           && isContinuation (bytes[continuationStart - 1]))
        --continuationStart;

    if (numBytes - continuationStart > maxContinuationBytes)
        return false;

    if (continuationStart == 0)
        return numBytes == 0; // no character starts with a continuation byte

    return isValid (text, continuationStart - 1);
}

juce::String Utf8Text::limitBytes (const juce::String& text, size_t maxBytes)
{
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);
    if (numBytes <= maxBytes)
        return text;

    // The byte at the cut starts the first character left out, unless it continues one.
    auto cut = maxBytes;
    while (cut > 0 && isContinuation ((unsigned char) bytes[cut]))
        --cut;

    return juce::String::fromUTF8 (bytes, (int) cut);
}

juce::String Utf8Text::replaceCharactersXmlCannotHold (const juce::String& text)
{
    constexpr juce::juce_wchar replacement = 0xfffd;

    auto p = text.getCharPointer();
    bool allHoldable = true;
    for (auto c = p.getAndAdvance(); c != 0 && allHoldable; c = p.getAndAdvance())
        allHoldable = xmlCanHold (c);

    if (allHoldable)
        return text;

    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());
    p = text.getCharPointer();
    for (auto c = p.getAndAdvance(); c != 0; c = p.getAndAdvance())
        result += juce::String::charToString (xmlCanHold (c) ? c : replacement);

    return result;
}

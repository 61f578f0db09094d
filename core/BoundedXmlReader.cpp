#include "core/BoundedXmlReader.h"
#include <cstring>

namespace
{
    /** A cursor over a byte range that can never move past its end. */
    struct ByteCursor
    {
        const char* p;
        const char* end;

        bool atEnd() const noexcept { return p >= end; }
        char peek() const noexcept { return p < end ? *p : '\0'; }

        bool startsWith (const char* literal, size_t length) const noexcept
        {
            return (size_t) (end - p) >= length && std::memcmp (p, literal, length) == 0;
        }

        /** Skips past `terminator` (inclusive); false when the text ends first. */
        bool skipPast (const char* terminator) noexcept
        {
            const auto length = std::strlen (terminator);
            for (; ! atEnd(); ++p)
            {
                if (startsWith (terminator, length))
                {
                    p += length;
                    return true;
                }
            }
            return false;
        }
    };

    constexpr unsigned char continuationMask = 0xc0, continuationBits = 0x80;

    bool isContinuation (unsigned char c) noexcept { return (c & continuationMask) == continuationBits; }
}

bool BoundedXmlReader::isValidUtf8 (const char* text, size_t numBytes) noexcept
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

int BoundedXmlReader::measureDepth (const char* text, size_t numBytes, int limit) noexcept
{
    // Every delimiter is ASCII, and in UTF-8 no byte of a multi-byte character is ASCII, so a
    // byte walk finds the same tags as a character walk; on invalid bytes it still stays inside
    // the range.
    ByteCursor c { text, text + numBytes };
    int depth = 0, deepest = 0;

    while (! c.atEnd())
    {
        if (*c.p != '<')
        {
            ++c.p;
            continue;
        }

        ++c.p;
        if (c.startsWith ("!--", 3))
        {
            if (! c.skipPast ("-->"))
                return -1;
        }
        else if (c.startsWith ("![CDATA[", 8))
        {
            if (! c.skipPast ("]]>"))
                return -1;
        }
        else if (c.peek() == '?' || c.peek() == '!')
        {
            if (! c.skipPast (">"))
                return -1;
        }
        else if (c.peek() == '/')
        {
            if (--depth < 0 || ! c.skipPast (">"))
                return -1;
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            char quote = 0, previous = 0;
            bool closed = false;
            while (! c.atEnd())
            {
                const auto ch = *c.p++;
                if (quote != 0)
                {
                    if (ch == quote)
                        quote = 0;
                }
                else if (ch == '"' || ch == '\'')
                {
                    quote = ch;
                }
                else if (ch == '>')
                {
                    closed = true;
                    if (previous != '/')
                        deepest = juce::jmax (deepest, ++depth);
                    else
                        deepest = juce::jmax (deepest, depth + 1);
                    break;
                }
                previous = ch;
            }

            if (! closed)
                return -1;
            if (deepest > limit)
                return deepest;
        }
    }

    return deepest;
}

int BoundedXmlReader::measureDepth (const juce::String& text, int limit)
{
    const auto* bytes = text.toRawUTF8();
    return measureDepth (bytes, std::strlen (bytes), limit);
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    const auto* text = static_cast<const char*> (data);

    // The text ends at a zero byte, as it would for the framework's string.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, juce::jmin (numBytes, maxTextBytes + 1))))
        numBytes = (size_t) (zero - text);

    if (numBytes == 0 || numBytes > maxTextBytes || ! isValidUtf8 (text, numBytes))
        return {};

    const auto depth = measureDepth (text, numBytes);
    if (depth < 0 || depth > maxDepth)
        return {};

    const auto string = juce::String::fromUTF8 (text, (int) numBytes);

    // Our documents never carry a document type; refusing one keeps entity expansion (which can
    // grow without bound) and external files out of the parser's reach.
    if (string.containsIgnoreCase ("<!DOCTYPE") || string.containsIgnoreCase ("<!ENTITY"))
        return {};

    return juce::XmlDocument (string).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const juce::String& text)
{
    // The raw bytes up to the terminating zero: getNumBytesAsUTF8() counts what the characters
    // would take re-encoded, which differs from what an invalid string holds.
    const auto* bytes = text.toRawUTF8();
    return parse (bytes, std::strlen (bytes));
}

#include "core/BoundedXmlReader.h"
#include "core/Utf8Text.h"
#include <cstring>
#include <vector>

namespace
{
    constexpr juce::int64 highestCodePoint = 0x10ffff;
    constexpr juce::int64 surrogatesFirst = 0xd800, surrogatesLast = 0xdfff;
    constexpr int maxHexDigits = 8;      // what the framework's parser reads of a hex reference
    constexpr int maxDecimalDigits = 12; // and of a decimal one

    bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    /** The ASCII characters of the framework's XML names. */
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit (c)
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    int hexValue (char c) noexcept
    {
        if (isDigit (c))           return c - '0';
        if (c >= 'a' && c <= 'f')  return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')  return c - 'A' + 10;
        return -1;
    }

    /** Checks that a byte range is XML of the shape the framework's parser handles correctly,
        counting element nesting on the way. Reads only the range, whatever it holds.

        Why so strict: beyond being unsafe on bytes that are not UTF-8, the framework's parser
        goes wrong on some malformed input. A processing instruction among an element's children
        that text follows makes it loop forever (it skips the instruction as white space, then
        rolls back to it to read the text), and a hex character reference cut short at the end
        of the text makes it step over the terminating zero. Our documents are well-formed XML:
        a prologue (declaration, comments), one root element whose quoted attribute values and
        text hold only well-formed references, child elements with matching end tags, comments
        and CDATA sections, then blanks and comments. Anything else is refused before the
        parser sees it. */
    class WellFormedScanner
    {
    public:
        WellFormedScanner (const char* text, size_t numBytes, int limitToUse)
            : p (text), end (text + numBytes), limit (limitToUse)
        {
        }

        /** The deepest nesting, -1 when the text is not well-formed, or a depth above the
            limit as soon as one is reached. */
        int scan()
        {
            if (! skipPrologue() || peek() != '<')
                return -1;

            for (;;)
            {
                // At the '<' of a start tag.
                if (! readStartTag())
                    return -1;
                if (deepest > limit)
                    return deepest;

                if (! readContentUntilNextStartTag())
                    return -1;
                if (openNames.empty())
                    break;
            }

            return readEpilogue() ? deepest : -1;
        }

    private:
        bool atEnd() const noexcept { return p >= end; }
        char peek (size_t offset = 0) const noexcept { return (size_t) (end - p) > offset ? p[offset] : '\0'; }

        bool startsWith (const char* literal) const noexcept
        {
            const auto length = std::strlen (literal);
            return (size_t) (end - p) >= length && std::memcmp (p, literal, length) == 0;
        }

        /** Skips past `terminator` (inclusive); false when the text ends first. */
        bool skipPast (const char* terminator) noexcept
        {
            for (; ! atEnd(); ++p)
            {
                if (startsWith (terminator))
                {
                    p += std::strlen (terminator);
                    return true;
                }
            }
            return false;
        }

        bool skipBlanks() noexcept
        {
            const auto* start = p;
            while (! atEnd() && isBlank (*p))
                ++p;
            return p != start;
        }

        /** A name at the cursor; empty when there is none. */
        std::pair<const char*, size_t> readName() noexcept
        {
            const auto* start = p;
            while (! atEnd() && isNameChar (*p))
                ++p;
            return { start, (size_t) (p - start) };
        }

        /** Blanks, the XML declaration and other processing instructions, and comments. */
        bool skipPrologue() noexcept
        {
            for (;;)
            {
                skipBlanks();
                if (startsWith ("<?"))
                {
                    if (! skipPast ("?>"))
                        return false;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else
                {
                    // A document type (or anything else beginning "<!") is refused.
                    return ! startsWith ("<!");
                }
            }
        }

        /** After the root element: blanks and comments only. */
        bool readEpilogue() noexcept
        {
            for (;;)
            {
                skipBlanks();
                if (atEnd())
                    return true;
                if (! startsWith ("<!--") || ! skipPast ("-->"))
                    return false;
            }
        }

        /** A character reference or one of the five named ones, at the '&'. */
        bool readReference() noexcept
        {
            ++p;
            // The framework matches these names without regard to case.
            for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                const auto length = std::strlen (name);
                if ((size_t) (end - p) >= length && juce::CharacterFunctions::compareIgnoreCaseUpTo (
                                                        juce::CharPointer_ASCII (name), juce::CharPointer_ASCII (p), (int) length) == 0)
                {
                    p += length;
                    return true;
                }
            }

            if (peek() != '#')
                return false;

            ++p;
            const bool hex = peek() == 'x' || peek() == 'X';
            if (hex)
                ++p;

            juce::int64 value = 0;
            int digits = 0;
            for (; ! atEnd() && *p != ';'; ++p, ++digits)
            {
                const auto digit = hex ? hexValue (*p) : (isDigit (*p) ? *p - '0' : -1);
                if (digit < 0 || digits >= (hex ? maxHexDigits : maxDecimalDigits))
                    return false;
                value = juce::jmin (value * (hex ? 16 : 10) + digit, highestCodePoint + 1);
            }

            if (atEnd() || digits == 0 || value < 1 || value > highestCodePoint
                || (value >= surrogatesFirst && value <= surrogatesLast))
                return false;

            ++p; // the ';'
            return true;
        }

        /** A start tag with its attributes, at its '<'. An element that is not empty becomes
            open. */
        bool readStartTag()
        {
            ++p;
            const auto name = readName();
            if (name.second == 0)
                return false;

            for (;;)
            {
                const auto blank = skipBlanks();

                if (startsWith ("/>"))
                {
                    p += 2;
                    deepest = juce::jmax (deepest, (int) openNames.size() + 1);
                    return true;
                }

                if (peek() == '>')
                {
                    ++p;
                    openNames.push_back (name);
                    deepest = juce::jmax (deepest, (int) openNames.size());
                    return true;
                }

                // An attribute: blank, name, '=', quoted value.
                if (! blank || readName().second == 0 || ++numAttributes > BoundedXmlReader::maxAttributes)
                    return false;

                skipBlanks();
                if (peek() != '=')
                    return false;
                ++p;
                skipBlanks();

                const auto quote = peek();
                if (quote != '"' && quote != '\'')
                    return false;
                ++p;

                while (peek() != quote)
                {
                    if (atEnd())
                        return false;
                    if (*p == '&')
                    {
                        if (! readReference())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
                ++p;
            }
        }

        /** Text, comments, CDATA sections and end tags of the open elements, up to the next
            start tag or the end of the root element. */
        bool readContentUntilNextStartTag()
        {
            while (! openNames.empty())
            {
                if (atEnd())
                    return false;

                if (*p == '&')
                {
                    if (! readReference())
                        return false;
                }
                else if (*p != '<')
                {
                    ++p;
                }
                else if (startsWith ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (startsWith ("</"))
                {
                    p += 2;
                    const auto name = readName();
                    const auto& open = openNames.back();
                    if (name.second != open.second || std::memcmp (name.first, open.first, name.second) != 0)
                        return false;

                    skipBlanks();
                    if (peek() != '>')
                        return false;
                    ++p;
                    openNames.pop_back();
                }
                else if (isNameChar (peek (1)))
                {
                    return true; // a child's start tag
                }
                else
                {
                    return false; // "<?", "<!" of another kind, or a stray '<'
                }
            }

            return true;
        }

        const char* p;
        const char* const end;
        const int limit;
        int deepest = 0;
        int numAttributes = 0;
        std::vector<std::pair<const char*, size_t>> openNames;
    };
}

int BoundedXmlReader::measureDepth (const char* text, size_t numBytes, int limit)
{
    // Every delimiter is ASCII, and in UTF-8 no byte of a multi-byte character is ASCII, so a
    // byte walk finds the same markup as a character walk; on invalid bytes it still stays
    // inside the range.
    return WellFormedScanner (text, numBytes, limit).scan();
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

    if (numBytes == 0 || numBytes > maxTextBytes || ! Utf8Text::isValid (text, numBytes))
        return {};

    // Also refuses a document type: entity expansion can grow without bound and may name
    // external files, and our documents never carry one.
    const auto depth = measureDepth (text, numBytes);
    if (depth < 0 || depth > maxDepth)
        return {};

    return juce::XmlDocument (juce::String::fromUTF8 (text, (int) numBytes)).getDocumentElement();
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const juce::String& text)
{
    // The raw bytes up to the terminating zero: getNumBytesAsUTF8() counts what the characters
    // would take re-encoded, which differs from what an invalid string holds.
    const auto* bytes = text.toRawUTF8();
    return parse (bytes, std::strlen (bytes));
}

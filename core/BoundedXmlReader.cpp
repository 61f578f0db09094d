#include "core/BoundedXmlReader.h"
#include "core/Utf8Text.h"
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
    constexpr juce::int64 highestCodePoint = 0x10ffff;
    constexpr juce::int64 surrogatesFirst = 0xd800, surrogatesLast = 0xdfff;
    constexpr int maxHexDigits = 8;      // what the framework's parser reads of a hex reference
    constexpr int maxDecimalDigits = 12; // and of a decimal one
    constexpr juce::juce_wchar notACharacter = 0;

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

    char toLowerAscii (char c) noexcept { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; }

    /** True when the text at `p` starts with `lowerCaseLiteral` in any letter case. */
    bool startsWithIgnoringCase (const char* p, const char* end, std::string_view lowerCaseLiteral) noexcept
    {
        if ((size_t) (end - p) < lowerCaseLiteral.size())
            return false;

        for (size_t i = 0; i < lowerCaseLiteral.size(); ++i)
            if (toLowerAscii (p[i]) != lowerCaseLiteral[i])
                return false;

        return true;
    }

    /** The character a reference stands for, from its '&' at `p`, moving `p` past its ';';
        notACharacter (with `p` anywhere) when it is not well-formed. The framework's parser
        reads the same references the same way: the five names in any letter case, and up to
        8 hex or 12 decimal digits, which must name a character here. */
    juce::juce_wchar readReference (const char*& p, const char* end) noexcept
    {
        ++p;

        struct Named { std::string_view name; char character; };
        static constexpr Named named[] = { { "amp;", '&' }, { "quot;", '"' }, { "apos;", '\'' }, { "lt;", '<' }, { "gt;", '>' } };

        for (const auto& n : named)
        {
            if (startsWithIgnoringCase (p, end, n.name))
            {
                p += n.name.size();
                return (juce::juce_wchar) n.character;
            }
        }

        if (p >= end || *p != '#')
            return notACharacter;

        ++p;
        const bool hex = p < end && (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        juce::int64 value = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p, ++digits)
        {
            const auto digit = hex ? hexValue (*p) : (isDigit (*p) ? *p - '0' : -1);
            if (digit < 0 || digits >= (hex ? maxHexDigits : maxDecimalDigits))
                return notACharacter;
            value = juce::jmin (value * (hex ? 16 : 10) + digit, highestCodePoint + 1);
        }

        if (p >= end || digits == 0 || value < 1 || value > highestCodePoint
            || (value >= surrogatesFirst && value <= surrogatesLast))
            return notACharacter;

        ++p; // the ';'
        return (juce::juce_wchar) value;
    }

    /** Appends a code point as UTF-8. */
    void appendUtf8 (std::string& out, juce::juce_wchar c)
    {
        char bytes[4];
        const auto numBytes = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        juce::CharPointer_UTF8 writer (bytes);
        writer.write (c);
        out.append (bytes, numBytes);
    }

    //==============================================================================
    /** Builds the tree of a text that has the accepted shape, from the scanner's events, keeping
        what the vocabulary names. Nothing read from the text becomes a name: kept elements and
        attributes are made with the vocabulary's identifiers, and what it does not name is
        passed over. */
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (const XmlVocabulary& v)
            : vocabulary (v)
        {
            for (int level = 0; level < vocabulary.getNumLevels(); ++level)
                stamps.emplace_back ((size_t) vocabulary.getNumAttributes (level), 0u);
            open.reserve ((size_t) BoundedXmlReader::maxDepth + 1);
        }

        /** A start tag at `depth` (0: the root) begins. False refuses the document: a root
            that the vocabulary does not accept. */
        bool startElement (std::string_view tag, int depth)
        {
            if (depth == 0)
            {
                if (! vocabulary.acceptsTag (0, tag))
                    return false;

                root = std::make_unique<juce::XmlElement> (vocabulary.getTag (0));
                open.push_back ({ root.get(), 0, 0, ++serial });
                return true;
            }

            auto& parent = open.back();
            const auto kept = parent.element != nullptr && depth < vocabulary.getNumLevels()
                           && vocabulary.acceptsTag (depth, tag) && parent.keptChildren < vocabulary.getMaxElements (depth);

            if (! kept)
            {
                open.push_back ({ nullptr, depth, 0, 0 });
                return true;
            }

            auto* child = new juce::XmlElement (vocabulary.getTag (depth));
            parent.element->addChildElement (child);
            ++parent.keptChildren;
            open.push_back ({ child, depth, 0, ++serial });
            return true;
        }

        /** An attribute of the start tag being read; the value as it stands between the quotes,
            with its references still in it. */
        void attribute (std::string_view name, const char* valueStart, const char* valueEnd)
        {
            auto& element = open.back();
            if (element.element == nullptr)
                return;

            const auto index = vocabulary.indexOfAttribute (element.level, name);
            if (index < 0)
                return;

            // The first of an attribute named twice is kept: a stamp per name and element.
            auto& stamp = stamps[(size_t) element.level][(size_t) index];
            if (stamp == element.serial)
                return;
            stamp = element.serial;

            element.element->setAttribute (vocabulary.getAttribute (element.level, index), decode (valueStart, valueEnd));
        }

        /** The start tag has ended; an empty-element tag ends its element too. */
        void endStartTag (bool emptyElement)
        {
            if (emptyElement)
                open.pop_back();
        }

        void endElement() { open.pop_back(); }

        std::unique_ptr<juce::XmlElement> takeRoot() { return std::move (root); }

    private:
        /** A value's text with its references replaced; the text has been checked already. */
        juce::String decode (const char* start, const char* end)
        {
            const auto* ampersand = static_cast<const char*> (std::memchr (start, '&', (size_t) (end - start)));
            if (ampersand == nullptr)
                return juce::String::fromUTF8 (start, (int) (end - start));

            decoded.clear();
            for (auto* p = start; p < end;)
            {
                if (*p == '&')
                {
                    appendUtf8 (decoded, readReference (p, end));
                }
                else
                {
                    const auto* next = static_cast<const char*> (std::memchr (p, '&', (size_t) (end - p)));
                    const auto* runEnd = next != nullptr ? next : end;
                    decoded.append (p, (size_t) (runEnd - p));
                    p = runEnd;
                }
            }

            return juce::String::fromUTF8 (decoded.data(), (int) decoded.size());
        }

        struct OpenElement
        {
            juce::XmlElement* element; // nullptr: dropped, with everything inside it
            int level;
            int keptChildren;
            juce::uint32 serial;
        };

        const XmlVocabulary& vocabulary;
        std::unique_ptr<juce::XmlElement> root;
        std::vector<OpenElement> open;
        std::vector<std::vector<juce::uint32>> stamps; // per level and name: the serial of the element that has it
        juce::uint32 serial = 0;
        std::string decoded;
    };

    //==============================================================================
    /** Walks a byte range once, checking that it has the accepted shape and counting element
        nesting, and hands what it reads to a TreeBuilder when it has one. Reads only the range,
        whatever it holds; each byte is looked at a bounded number of times. */
    class DocumentScanner
    {
    public:
        DocumentScanner (const char* text, size_t numBytes, int limitToUse, TreeBuilder* builderToUse)
            : p (text), end (text + numBytes), limit (limitToUse), builder (builderToUse)
        {
            openNames.reserve ((size_t) limit + 1);
        }

        /** The deepest nesting, -1 when the text does not have the accepted shape, or a depth
            above the limit as soon as one is reached. */
        int scan()
        {
            skipBlanks();
            if (skipDeclaration() == Declaration::unfinished)
                return -1;
            skipBlanks();

            if (! atStartTag())
                return -1;

            for (;;)
            {
                if (! readStartTag())
                    return -1;
                if (deepest > limit)
                    return deepest;

                if (! readBlanksAndEndTags())
                    return -1;
                if (openNames.empty())
                    break;
            }

            skipBlanks();
            return atEnd() ? deepest : -1;
        }

        /** False when no text that begins with the scanned bytes has the accepted shape with a
            root whose tag the vocabulary's root level accepts: the scan's first steps (blanks,
            the declaration, blanks, the root's start tag and name), taken as far as the bytes
            go. True whenever the bytes end before the answer is certain. */
        bool mayBegin (const XmlVocabulary& vocabulary)
        {
            skipBlanks();
            if (mayBeCutDeclarationOpening())
                return true;
            if (skipDeclaration() == Declaration::unfinished)
                return true; // the bytes end inside the declaration
            skipBlanks();

            if (atEnd() || (peek() == '<' && end - p == 1))
                return true;
            if (! atStartTag())
                return false;

            ++p;
            const auto name = readName();
            if (atEnd())
                return true; // the name may go on

            // The start tag goes on with a blank (attributes), "/>" or ">".
            return vocabulary.acceptsTag (0, name) && (isBlank (*p) || *p == '/' || *p == '>');
        }

    private:
        static constexpr std::string_view declarationOpening = "<?xml";

        enum class Declaration
        {
            none,      // the text does not start with one
            skipped,
            unfinished // no "?>" follows the opening
        };

        bool atEnd() const noexcept { return p >= end; }
        char peek (size_t offset = 0) const noexcept { return (size_t) (end - p) > offset ? p[offset] : '\0'; }
        bool atStartTag() const noexcept { return peek() == '<' && isNameChar (peek (1)); }

        void skipBlanks() noexcept
        {
            while (! atEnd() && isBlank (*p))
                ++p;
        }

        std::string_view readName() noexcept
        {
            const auto* start = p;
            while (! atEnd() && isNameChar (*p))
                ++p;
            return { start, (size_t) (p - start) };
        }

        /** The XML declaration, when the text starts with one; its contents are not read. */
        Declaration skipDeclaration() noexcept
        {
            const auto& opening = declarationOpening;
            if ((size_t) (end - p) < opening.size() || std::memcmp (p, opening.data(), opening.size()) != 0
                || ! (isBlank (peek (opening.size())) || peek (opening.size()) == '?'))
                return Declaration::none;

            for (p += opening.size(); ! atEnd(); ++p)
            {
                if (*p == '?' && peek (1) == '>')
                {
                    p += 2;
                    return Declaration::skipped;
                }
            }

            return Declaration::unfinished;
        }

        /** True when the bytes end before they show whether a declaration starts here: all
            that is left begins the opening and the byte after it is missing. */
        bool mayBeCutDeclarationOpening() const noexcept
        {
            const auto left = (size_t) (end - p);
            return left <= declarationOpening.size() && std::memcmp (p, declarationOpening.data(), left) == 0;
        }

        /** A start tag with its attributes, at its '<'. An element that is not empty becomes
            open. */
        bool readStartTag()
        {
            ++p;
            const auto name = readName();
            const auto depth = (int) openNames.size();
            deepest = juce::jmax (deepest, depth + 1);
            if (deepest > limit)
                return true;

            if (builder != nullptr && ! builder->startElement (name, depth))
                return false;

            for (;;)
            {
                const auto* beforeBlanks = p;
                skipBlanks();

                if (peek() == '/' && peek (1) == '>')
                {
                    p += 2;
                    if (builder != nullptr)
                        builder->endStartTag (true);
                    return true;
                }

                if (peek() == '>')
                {
                    ++p;
                    openNames.push_back (name);
                    if (builder != nullptr)
                        builder->endStartTag (false);
                    return true;
                }

                // An attribute: blank, name, '=', quoted value.
                if (p == beforeBlanks)
                    return false;

                const auto attributeName = readName();
                if (attributeName.empty())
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

                const auto* valueStart = p;
                while (peek() != quote)
                {
                    if (atEnd())
                        return false;

                    if (*p == '&')
                    {
                        if (readReference (p, end) == notACharacter)
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }

                if (builder != nullptr)
                    builder->attribute (attributeName, valueStart, p);
                ++p;
            }
        }

        /** Blanks and end tags of the open elements, up to the next start tag or the end of the
            root element. */
        bool readBlanksAndEndTags()
        {
            while (! openNames.empty())
            {
                skipBlanks();

                if (atStartTag())
                    return true;

                if (peek() != '<' || peek (1) != '/')
                    return false; // text, a comment, a section, an instruction, or the end

                p += 2;
                if (readName() != openNames.back())
                    return false;

                skipBlanks();
                if (peek() != '>')
                    return false;
                ++p;

                openNames.pop_back();
                if (builder != nullptr)
                    builder->endElement();
            }

            return true;
        }

        const char* p;
        const char* const end;
        const int limit;
        TreeBuilder* const builder;
        int deepest = 0;
        std::vector<std::string_view> openNames;
    };
}

int BoundedXmlReader::measureDepth (const char* text, size_t numBytes, int limit)
{
    // Every delimiter is ASCII, and in UTF-8 no byte of a multi-byte character is ASCII, so a
    // byte walk finds the same markup as a character walk; on invalid bytes it still stays
    // inside the range.
    if (text == nullptr)
        return -1;

    return DocumentScanner (text, numBytes, limit, nullptr).scan();
}

bool BoundedXmlReader::mayBegin (const void* data, size_t numBytes, const XmlVocabulary& vocabulary)
{
    if (data == nullptr)
        return numBytes == 0;

    // The same first checks as parse's, on what the bytes show of the text.
    const auto* text = static_cast<const char*> (data);
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, juce::jmin (numBytes, maxTextBytes + 1))))
        numBytes = (size_t) (zero - text);

    if (numBytes > maxTextBytes || ! Utf8Text::mayBeginValid (text, numBytes))
        return false;

    return DocumentScanner (text, numBytes, maxDepth, nullptr).mayBegin (vocabulary);
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const void* data, size_t numBytes, const XmlVocabulary& vocabulary)
{
    if (data == nullptr)
        return {};

    const auto* text = static_cast<const char*> (data);

    // The text ends at a zero byte, as it would for the framework's string.
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, juce::jmin (numBytes, maxTextBytes + 1))))
        numBytes = (size_t) (zero - text);

    if (numBytes == 0 || numBytes > maxTextBytes || ! Utf8Text::isValid (text, numBytes))
        return {};

    // The whole text is checked before anything is built.
    const auto depth = measureDepth (text, numBytes);
    if (depth < 0 || depth > maxDepth)
        return {};

    TreeBuilder builder (vocabulary);
    if (DocumentScanner (text, numBytes, maxDepth, &builder).scan() < 0)
        return {};

    return builder.takeRoot();
}

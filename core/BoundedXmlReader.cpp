#include "core/BoundedXmlReader.h"
#include "core/LegacyCharacterReferences.h"
#include "core/Utf8Text.h"
#include "core/XmlParserMemory.h"
#include <cstring>
#include <expat.h>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    struct ParserDeleter
    {
        void operator() (XML_Parser parser) const noexcept { XML_ParserFree (parser); }
    };

    bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    /** The bytes of `text` up to its first zero byte, and whether there was one: the text
        ends there, as it would for the framework's string. Looks at most one byte past the
        size limit. */
    size_t lengthBeforeZero (const char* text, size_t numBytes, bool& endsAtZero) noexcept
    {
        const auto* zero = static_cast<const char*> (std::memchr (text, 0, juce::jmin (numBytes, BoundedXmlReader::maxTextBytes + 1)));
        endsAtZero = zero != nullptr;
        return endsAtZero ? (size_t) (zero - text) : numBytes;
    }

    /** Moves `text` past the blanks it begins with. XML allows none before the declaration, but
        a pasted text easily has a line end there, and the plug-in's reader always took it. */
    void skipLeadingBlanks (const char*& text, size_t& numBytes) noexcept
    {
        while (numBytes > 0 && isBlank (*text))
        {
            ++text;
            --numBytes;
        }
    }

    //==============================================================================
    /** One expat parser over one text, building the tree from its events with the names the
        vocabulary holds. Nothing read from the text becomes a name: kept elements and
        attributes are made with the vocabulary's identifiers, and what it does not name is
        passed over in the start-element callback. A broken limit or a refused root stops the
        parser, which then reports an error. */
    class TreeBuilder
    {
    public:
        explicit TreeBuilder (const XmlVocabulary& v)
            : vocabulary (v), parser (memory.createParser ("UTF-8"))
        {
            openElements.reserve ((size_t) BoundedXmlReader::maxDepth);

            if (parser == nullptr)
                return;

            XML_SetUserData (parser.get(), this);
            XML_SetElementHandler (parser.get(), onStartElement, onEndElement);
            XML_SetCharacterDataHandler (parser.get(), onCharacters);
            XML_SetStartDoctypeDeclHandler (parser.get(), onStartDoctype);

            // No external subset or parameter entity is ever read; no handler that would load an
            // external entity is set either.
            XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
        }

        /** Parses the `numBytes` bytes at `bytes`, the text from its first byte (once per
            builder); false when the document is refused. The parser reads the text in its own
            buffer, where references earlier versions wrote for characters XML cannot hold are
            first rewritten (LegacyCharacterReferences). */
        bool feed (const char* bytes, size_t numBytes, bool isFinal)
        {
            const auto isLast = isFinal ? XML_TRUE : XML_FALSE;
            if (parser == nullptr)
                return false;

            if (numBytes == 0)
                return XML_Parse (parser.get(), bytes, 0, isLast) == XML_STATUS_OK && ! refused;

            const auto rewrittenSize = LegacyCharacterReferences::getRewrittenSize (bytes, numBytes);
            const auto size = rewrittenSize.value_or (numBytes);
            if (size > (size_t) std::numeric_limits<int>::max())
                return false;

            // No buffer when it would break the parser's memory bound.
            auto* buffer = static_cast<char*> (XML_GetBuffer (parser.get(), (int) size));
            if (buffer == nullptr)
                return false;

            if (rewrittenSize.has_value())
                LegacyCharacterReferences::rewrite (bytes, numBytes, buffer);
            else
                std::memcpy (buffer, bytes, size);

            // The buffer holds the whole text and stays in place while the parser reads it, so
            // the parser's byte indices are offsets into it.
            text = buffer;
            return XML_ParseBuffer (parser.get(), (int) size, isLast) == XML_STATUS_OK && ! refused;
        }

        std::unique_ptr<juce::XmlElement> takeRoot() { return refused ? nullptr : std::move (root); }

    private:
        struct OpenElement
        {
            juce::XmlElement* element = nullptr; // nullptr: dropped, with everything inside it
            int keptChildren = 0;
            XML_Index contentStart = 0;          // where the content of an element whose content is kept begins
            bool holdsContent = false;           // an element or text other than blanks inside it
        };

        static void XMLCALL onStartElement (void* builder, const XML_Char* tag, const XML_Char** attributes)
        {
            static_cast<TreeBuilder*> (builder)->startElement (tag, attributes);
        }

        static void XMLCALL onEndElement (void* builder, const XML_Char*)
        {
            static_cast<TreeBuilder*> (builder)->endElement();
        }

        static void XMLCALL onCharacters (void* builder, const XML_Char* characters, int numBytes)
        {
            static_cast<TreeBuilder*> (builder)->readCharacters (characters, numBytes);
        }

        static void XMLCALL onStartDoctype (void* builder, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            // Before any declaration inside it is read: no entity is ever declared.
            static_cast<TreeBuilder*> (builder)->refuse();
        }

        void refuse()
        {
            refused = true;
            XML_StopParser (parser.get(), XML_FALSE);
        }

        void startElement (const char* tag, const char** attributes)
        {
            // Expat may still report the end of an element after the parser was stopped.
            if (refused)
                return;

            const auto level = (int) openElements.size();
            if (level >= BoundedXmlReader::maxDepth)
                return refuse();

            if (keeperOfContent >= 0)
                openElements[(size_t) keeperOfContent].holdsContent = true;

            if (level == 0)
            {
                if (! vocabulary.acceptsTag (0, tag))
                    return refuse();

                root = std::make_unique<juce::XmlElement> (vocabulary.getTag (0));
                return beginKeptElement (root.get(), 0, attributes);
            }

            auto& parent = openElements.back();
            auto kept = parent.element != nullptr && keeperOfContent < 0 && level < vocabulary.getNumLevels()
                     && vocabulary.acceptsTag (level, tag);

            if (kept && parent.keptChildren >= vocabulary.getMaxElements (level))
            {
                if (vocabulary.refusesExtraElements (level))
                    return refuse();

                kept = false;
            }

            if (! kept)
            {
                openElements.emplace_back();
                return;
            }

            auto* child = new juce::XmlElement (vocabulary.getTag (level));
            parent.element->addChildElement (child);
            ++parent.keptChildren;
            beginKeptElement (child, level, attributes);
        }

        /** A kept element begins: its attributes that the level names (expat refuses an
            attribute named twice, so each comes once), in document order. */
        void beginKeptElement (juce::XmlElement* element, int level, const char** attributes)
        {
            for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
            {
                const auto index = vocabulary.indexOfAttribute (level, attribute[0]);
                if (index >= 0)
                    element->setAttribute (vocabulary.getAttribute (level, index), juce::String::fromUTF8 (attribute[1]));
            }

            OpenElement opened;
            opened.element = element;

            if (vocabulary.keepsContentAsText (level))
            {
                // The content begins after the start tag; the parser was fed the text from its
                // first byte, so its byte index is an offset into the text.
                opened.contentStart = XML_GetCurrentByteIndex (parser.get()) + XML_GetCurrentByteCount (parser.get());
                keeperOfContent = (int) openElements.size();
            }

            openElements.push_back (opened);
        }

        void endElement()
        {
            if (refused || openElements.empty())
                return;

            if (keeperOfContent == (int) openElements.size() - 1)
            {
                // The content ends where the end tag begins (an empty-element tag has none).
                const auto& keeper = openElements.back();
                if (keeper.holdsContent)
                {
                    const auto contentEnd = XML_GetCurrentByteIndex (parser.get());
                    keeper.element->addTextElement (
                        juce::String::fromUTF8 (text + keeper.contentStart, (int) (contentEnd - keeper.contentStart)));
                }

                keeperOfContent = -1;
            }

            openElements.pop_back();
        }

        void readCharacters (const char* characters, int numBytes)
        {
            if (refused || keeperOfContent < 0)
                return;

            auto& keeper = openElements[(size_t) keeperOfContent];
            for (int i = 0; i < numBytes && ! keeper.holdsContent; ++i)
                keeper.holdsContent = ! isBlank (characters[i]);
        }

        const XmlVocabulary& vocabulary;
        const char* text = nullptr; // the text as the parser reads it: kept content is copied from it
        // Bounds what expat takes, whatever names the text holds; outlives the parser.
        XmlParserMemory memory;
        std::unique_ptr<XML_ParserStruct, ParserDeleter> parser;
        std::unique_ptr<juce::XmlElement> root;
        std::vector<OpenElement> openElements;
        int keeperOfContent = -1; // the index in openElements of the element whose content is kept, if any
        bool refused = false;

        JUCE_DECLARE_NON_COPYABLE (TreeBuilder)
    };
}

bool BoundedXmlReader::mayBegin (const void* data, size_t numBytes, const XmlVocabulary& vocabulary)
{
    if (data == nullptr)
        return numBytes == 0;

    // The same first checks as parse's, on what the bytes show of the text.
    const auto* text = static_cast<const char*> (data);
    bool endsAtZero = false;
    numBytes = lengthBeforeZero (text, numBytes, endsAtZero);

    if (numBytes > maxTextBytes || ! Utf8Text::mayBeginValid (text, numBytes))
        return false;

    skipLeadingBlanks (text, numBytes);

    // Expat reports an error only once the bytes it has are certain to be no start of a
    // well-formed document, and calls back for the root only once its start tag is complete.
    // A zero byte ends the text: then what the bytes show is the whole of it.
    TreeBuilder builder (vocabulary);
    return builder.feed (text, numBytes, endsAtZero);
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const void* data, size_t numBytes, const XmlVocabulary& vocabulary)
{
    if (data == nullptr)
        return {};

    const auto* text = static_cast<const char*> (data);
    bool endsAtZero = false;
    numBytes = lengthBeforeZero (text, numBytes, endsAtZero);

    if (numBytes == 0 || numBytes > maxTextBytes || ! Utf8Text::isValid (text, numBytes))
        return {};

    skipLeadingBlanks (text, numBytes);

    TreeBuilder builder (vocabulary);
    if (! builder.feed (text, numBytes, true))
        return {};

    return builder.takeRoot();
}

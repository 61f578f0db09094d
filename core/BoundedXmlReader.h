#pragma once

#include <juce_core/juce_core.h>

/** Parses XML that comes from outside (host state, presets, pasted text) within fixed limits:
    text longer than maxTextBytes, text that is not valid UTF-8, text that is not well-formed
    (see measureDepth), nested deeper than maxDepth, carrying more than maxAttributes attributes
    or a document type declaration is refused before the parser sees it, so a hostile document
    can neither exhaust memory, overflow the parser's stack, hang the parser, nor send a
    character walk past the end of its buffer.

    Why UTF-8 is checked first: the framework's string and parser step over a multi-byte
    character by the length its lead byte announces, so a lead byte before the terminating zero
    makes every later walk of that text (the parser's, number parsing) read past the end.
    Only text that passed Utf8Text::isValid is turned into a juce::String here.

    Any thread; no state. */
class BoundedXmlReader
{
public:
    static constexpr size_t maxTextBytes = 16 * 1024 * 1024;
    static constexpr int maxDepth = 64;
    /** The most attributes a document may carry, in all its elements. The framework's parser
        files every attribute name in its sorted pool of names, which takes time that grows
        with the square of the count: about a tenth of a second at 100,000 distinct names, three
        seconds at 400,000 and most of a minute at 800,000, well within maxTextBytes. A full
        state carries about 7,100. */
    static constexpr int maxAttributes = 1 << 17;

    /** The document's element from `numBytes` bytes of UTF-8 text (the text ends early at a
        zero byte), or nullptr when the text breaks a limit, is not valid UTF-8 or does not
        parse. Never reads outside data .. data + numBytes. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

    /** The same for text already held in a string (which may itself hold invalid bytes, for
        example when it was built from raw clipboard or file data). */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** The deepest element nesting of the text, counted byte by byte without parsing it, or -1
        when the text is not well-formed XML of the shape the framework's parser handles safely:
        a prologue (declaration, processing instructions, comments; no document type), one root
        element with quoted attribute values (at most maxAttributes in the whole text),
        matching end tags, well-formed character and entity references, comments and CDATA
        sections inside, then blanks and comments.
        Stops once `limit` is passed and returns the depth reached. Reads only text .. text +
        numBytes, also when the bytes are not valid UTF-8. */
    static int measureDepth (const char* text, size_t numBytes, int limit = maxDepth);

    /** measureDepth over a string's UTF-8 bytes. */
    static int measureDepth (const juce::String& text, int limit = maxDepth);
};

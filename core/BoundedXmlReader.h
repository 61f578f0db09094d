#pragma once

#include "core/XmlVocabulary.h"
#include <juce_core/juce_core.h>

/** Reads XML that comes from outside (host state, presets, pasted text, the settings file)
    with expat, within fixed limits, and builds the element tree itself from expat's events: no
    text from outside ever reaches the framework's parser.

    What expat reads as well-formed XML 1.0 is accepted: a byte-order mark, the XML declaration,
    comments, CDATA sections, processing instructions and text anywhere (text, comments,
    sections and instructions are passed over); blanks before the declaration are passed over
    too. Refused are documents expat refuses, documents
    with a document type declaration (the one way to entity declarations, attribute defaults and
    external subsets, none of which our documents use: so nothing is ever expanded or loaded),
    text that is not valid UTF-8 or longer than maxTextBytes, elements nested deeper than
    maxDepth, and documents for which expat would take more than XmlParserMemory allows (far
    more distinct names than any real document holds). Expat parses in one pass, so time grows
    linearly with the text, and its memory stays within that bound whatever names the text holds.

    One exception to XML 1.0, for what earlier versions of the plug-in wrote: a numeric
    reference to a character XML cannot hold (their writer wrote "&#1;" for U+0001) reads as
    U+FFFD where XML reads references (LegacyCharacterReferences).

    Why not the framework's parser: it loops for good on some documents with comments, CDATA
    sections or processing instructions among text, and it files every tag and attribute name
    it reads in the framework's process-wide pool of names for good. Here the tree holds only
    what the caller's vocabulary names: the start-element callback drops other attributes and
    the elements the vocabulary does not keep, and builds kept elements and attributes from the
    vocabulary's identifiers. So a tree holds at most vocabulary.getMaxAttributes() attributes,
    whatever the document carries.

    Attribute values come out as XML defines them: references replaced by their characters, and
    each literal tab, line end or carriage return turned into a blank (the framework writes
    these characters as references, which stay as they are). An attribute named twice in one
    element makes the document refused.

    Why UTF-8 is checked first: the framework's string steps over a multi-byte character by
    the length its lead byte announces, so a lead byte before the terminating zero makes every
    later walk of that text read past its end. The whole text passes Utf8Text::isValid before
    expat sees it; expat is told the text is UTF-8 whatever its declaration says, and only
    produces UTF-8 from it.

    Any thread; no state. */
class BoundedXmlReader
{
public:
    static constexpr size_t maxTextBytes = 16 * 1024 * 1024;
    static constexpr int maxDepth = 64;

    /** The root element of `numBytes` bytes of UTF-8 text (the text ends early at a zero byte)
        as `vocabulary` keeps it, or nullptr when the text breaks a limit, is not valid UTF-8,
        is refused by expat or has a document type, or its root's tag is not the one the
        vocabulary's root level accepts. Never reads outside data .. data + numBytes. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, const XmlVocabulary& vocabulary);

    /** False when no text that begins with the `numBytes` bytes at `data` is read by parse
        with `vocabulary`: bytes that are not valid UTF-8, that expat already finds not
        well-formed, that break a limit, or whose root element's start tag is complete and
        names a tag the vocabulary's root level refuses. True whenever the bytes end before
        that is certain (inside the root's start tag, for one). A zero byte ends the bytes, as
        it ends parse's text. */
    static bool mayBegin (const void* data, size_t numBytes, const XmlVocabulary& vocabulary);
};

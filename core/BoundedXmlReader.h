#pragma once

#include "core/XmlVocabulary.h"
#include <juce_core/juce_core.h>

/** Reads XML that comes from outside (host state, presets, pasted text, the settings file)
    within fixed limits, and builds the element tree itself from what it scanned: no text from
    outside ever reaches the framework's parser.

    Accepted is only the shape our documents have: an optional XML declaration at the start,
    then one root element; elements with quoted attributes (single or double quotes) whose
    references are well-formed (&amp; &lt; &gt; &quot; &apos;, any letter case, and &#..; or
    &#x..; naming a character), nested at most maxDepth deep, with matching end tags or
    empty-element tags; only blanks between them and after the root. Text longer than
    maxTextBytes, text that is not valid UTF-8, and anything else (comments, CDATA sections,
    processing instructions after the declaration, document types, non-blank text) is refused
    before any element is built. Time and memory grow linearly with the text.

    Why not the framework's parser: it loops for good on some documents with comments, CDATA
    sections or processing instructions among text (it skips them as white space, then rolls
    back to read the text), and it files every tag and attribute name it reads in the
    framework's process-wide pool of names for good. Here the tree holds only what the caller's
    vocabulary names: other attributes, and elements the vocabulary does not keep, are dropped
    while scanning, before anything is made of them, and kept elements and attributes are built
    from the vocabulary's identifiers. So a tree holds at most vocabulary.getMaxAttributes()
    attributes, whatever the document carries.

    Attribute values come out as the framework's parser gives them: the text between the
    quotes as it stands (blanks and line ends included) with each reference replaced by its
    character. Of an attribute named twice in one element, the first is kept, which is the one
    every lookup of the framework's element finds.

    Why UTF-8 is checked first: the framework's string steps over a multi-byte character by
    the length its lead byte announces, so a lead byte before the terminating zero makes every
    later walk of that text read past its end. Only text that passed Utf8Text::isValid becomes
    a juce::String here.

    Any thread; no state. */
class BoundedXmlReader
{
public:
    static constexpr size_t maxTextBytes = 16 * 1024 * 1024;
    static constexpr int maxDepth = 64;

    /** The root element of `numBytes` bytes of UTF-8 text (the text ends early at a zero byte)
        as `vocabulary` keeps it, or nullptr when the text breaks a limit, is not valid UTF-8,
        does not have the accepted shape, or its root's tag is not the one the vocabulary's root
        level accepts. Never reads outside data .. data + numBytes. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, const XmlVocabulary& vocabulary);

    /** False when no text that begins with the `numBytes` bytes at `data` is read by parse
        with `vocabulary`: bytes that are not valid UTF-8, or whose first markup is not the
        accepted start (blanks, an optional declaration, blanks, then a start tag whose name
        the vocabulary's root level accepts). True whenever the bytes end before that is
        certain: inside a declaration, a name or a character, or before the root's name. A zero
        byte ends the bytes, as it ends parse's text. Reads only the bytes up to the root's name. */
    static bool mayBegin (const void* data, size_t numBytes, const XmlVocabulary& vocabulary);

    /** The deepest element nesting of the text, or -1 when the text does not have the accepted
        shape; stops once `limit` is passed and returns the depth reached. This is the check
        parse makes before it builds anything. Reads only text .. text + numBytes, also when the
        bytes are not valid UTF-8. */
    static int measureDepth (const char* text, size_t numBytes, int limit = maxDepth);
};

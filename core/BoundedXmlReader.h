#pragma once

#include <juce_core/juce_core.h>

/** Parses XML that comes from outside (host state, presets, pasted text) within fixed limits:
    text longer than maxTextBytes, nested deeper than maxDepth or carrying a document type
    declaration is refused before the parser sees it, so a hostile document can neither exhaust
    memory nor overflow the parser's stack. */
class BoundedXmlReader
{
public:
    static constexpr size_t maxTextBytes = 16 * 1024 * 1024;
    static constexpr int maxDepth = 64;

    /** The document's element, or nullptr when the text breaks a limit or does not parse. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** The deepest element nesting of the text, counted without parsing it (-1 when the text
        ends inside a tag, comment or section, or closes more elements than it opens). Stops
        counting once `limit` is passed. */
    static int measureDepth (const juce::String& text, int limit = maxDepth);
};

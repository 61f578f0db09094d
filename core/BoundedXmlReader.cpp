#include "core/BoundedXmlReader.h"

namespace
{
    /** Skips past `terminator` (inclusive); false when the text ends first. */
    bool skipPast (juce::String::CharPointerType& p, const char* terminator)
    {
        const auto length = (int) std::strlen (terminator);
        while (! p.isEmpty())
        {
            if (p.compareUpTo (juce::CharPointer_ASCII (terminator), length) == 0)
            {
                p += length;
                return true;
            }
            ++p;
        }
        return false;
    }
}

int BoundedXmlReader::measureDepth (const juce::String& text, int limit)
{
    auto p = text.getCharPointer();
    int depth = 0, deepest = 0;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;
        if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
        {
            if (! skipPast (p, "-->"))
                return -1;
        }
        else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
        {
            if (! skipPast (p, "]]>"))
                return -1;
        }
        else if (*p == '?' || *p == '!')
        {
            if (! skipPast (p, ">"))
                return -1;
        }
        else if (*p == '/')
        {
            if (--depth < 0 || ! skipPast (p, ">"))
                return -1;
        }
        else
        {
            // An opening tag: find its end outside quoted attribute values.
            juce::juce_wchar quote = 0, previous = 0;
            bool closed = false;
            while (! p.isEmpty())
            {
                const auto c = *p;
                ++p;
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    closed = true;
                    if (previous != '/')
                        deepest = juce::jmax (deepest, ++depth);
                    else
                        deepest = juce::jmax (deepest, depth + 1);
                    break;
                }
                previous = c;
            }

            if (! closed)
                return -1;
            if (deepest > limit)
                return deepest;
        }
    }

    return deepest;
}

std::unique_ptr<juce::XmlElement> BoundedXmlReader::parse (const juce::String& text)
{
    if (text.getNumBytesAsUTF8() > maxTextBytes)
        return {};

    // Our documents never carry a document type; refusing one keeps entity expansion (which can
    // grow without bound) and external files out of the parser's reach.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    const auto depth = measureDepth (text);
    if (depth < 0 || depth > maxDepth)
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

/*
 * Finds the byte ranges of the root's direct children by scanning from one '<' to the next and
 * tracking how many elements are open. Comments, CDATA and the other stretches listed in
 * xmlLiteralStretches are jumped over whole. Each tag's end is found with quoted values passed
 * over. A child begins at a start tag met while only the root is open, and ends where the depth
 * returns to one. Any shape that cannot be matched up gives no result rather than a partial list.
 */
#include "core/RawXmlElements.h"
#include "core/XmlLiteralStretches.h"
#include <algorithm>
#include <iterator>

namespace
{
    bool isXmlBlank (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /** The tag named by the start or end tag at `text` (which begins with "<" or "</"). */
    std::string_view tagNameOf (std::string_view text) noexcept
    {
        // "</a>" gives a start of 2 and "<a b='1'>" a start of 1; the name ends at a blank, '/' or
        // '>', so "<c/>" yields "c".
        const size_t start = text.size() > 1 && text[1] == '/' ? 2 : 1;
        size_t end = start;
        while (end < text.size() && ! isXmlBlank (text[end]) && text[end] != '/' && text[end] != '>')
            ++end;
        return text.substr (start, end - start);
    }

    /** Where the tag beginning at `text[0]` ends: the index of its '>', quoted attribute values
        passed over; npos when the text ends first. */
    size_t endOfTag (std::string_view text) noexcept
    {
        // Holds the quote that opened the current value, or 0; inside it a '>' and the other kind
        // of quote are plain characters.
        char quote = 0;
        for (size_t i = 1; i < text.size(); ++i)
        {
            const auto c = text[i];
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
                return i;
            }
        }
        return std::string_view::npos;
    }
}

std::optional<std::vector<std::string_view>> RawXmlElements::findChildren (std::string_view text, std::string_view tag)
{
    std::vector<std::string_view> found;
    // At depth 1 only the root is open, so a start tag met there is a child of the root.
    int depth = 0;                           // elements open around the position
    auto childStart = std::string_view::npos; // where the child open now began
    bool childIsWanted = false;

    const auto endChild = [&] (size_t end)
    {
        if (childIsWanted)
            found.push_back (text.substr (childStart, end - childStart));
        childStart = std::string_view::npos;
    };

    // Text between tags is never examined: find jumps straight to the next '<'.
    for (auto i = text.find ('<'); i != std::string_view::npos; i = text.find ('<', i))
    {
        const auto rest = text.substr (i);

        // Checked before any tag reading, since a comment or CDATA section may hold '<' and '>'
        // that are not markup; one left unclosed makes the whole text unreadable.
        const auto* stretch = std::find_if (std::begin (xmlLiteralStretches), std::end (xmlLiteralStretches),
                                            [rest] (const XmlLiteralStretch& s) { return rest.substr (0, s.opening.size()) == s.opening; });
        if (stretch != std::end (xmlLiteralStretches))
        {
            const auto closing = rest.find (stretch->closing, stretch->opening.size());
            if (closing == std::string_view::npos)
                return {};
            i += closing + stretch->closing.size();
            continue;
        }

        // A document type, or markup no reader takes.
        if (rest.size() < 2 || rest[1] == '!')
            return {};

        const auto tagEnd = endOfTag (rest);
        if (tagEnd == std::string_view::npos)
            return {};

        const auto next = i + tagEnd + 1;

        if (rest[1] == '/')
        {
            // An end tag with nothing open drives depth below zero; one that brings it back to 1
            // closes the current child.
            if (--depth < 0)
                return {};
            if (depth == 1)
                endChild (next);
        }
        else
        {
            // The character before '>' tells an empty tag: in "<b/>" tagEnd is 3 and text[2] is
            // '/'.
            const bool isEmpty = rest[tagEnd - 1] == '/';
            if (depth == 1)
            {
                // Traced on "<r><c/></r>": "<r>" raises depth to 1; "<c/>" starts here, is wanted
                // for tag "c", is empty and ends at 7, giving "<c/>"; "</r>" drops depth to 0.
                childStart = i;
                childIsWanted = tagNameOf (rest) == tag;
            }

            if (! isEmpty)
                ++depth;
            else if (depth == 1)
                endChild (next);
        }

        i = next;
    }

    // A tag still open at the end of the text means the document was cut off.
    if (depth != 0)
        return {};

    return found;
}

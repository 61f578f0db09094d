#pragma once

#include <optional>
#include <string_view>
#include <vector>

/** Where the elements one level below the root element of an XML text lie in its bytes, so that
    such an element can be written again exactly as the text holds it: its references, quotes,
    blanks and attribute order as they stand.

    Meant for a text BoundedXmlReader has read: well-formed, with no document type. It passes
    over the XML declaration, comments, CDATA sections, processing instructions and text, and
    takes a '>' inside a quoted attribute value for part of the value. What it finds is only as
    good as that: the caller checks it against what the reader read.

    Any thread; no state. */
class RawXmlElements
{
public:
    /** The elements directly inside the root element of `text` whose tag is `tag`, in order,
        each from its '<' to the '>' that ends it (its end tag's, or its own when it is empty).
        Nothing when the text does not read as a well-formed document (a document type, a tag
        left open, an end tag with no start). */
    static std::optional<std::vector<std::string_view>> findChildren (std::string_view text, std::string_view tag);
};

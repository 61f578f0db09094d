#pragma once

#include <string_view>

/** The stretches of an XML text that XML reads as they stand: comments, CDATA sections and
    processing instructions, from their opening to their closing. Inside them a '<' begins no
    tag and a '&' no reference, so whatever scans raw XML text passes over them. */
struct XmlLiteralStretch
{
    std::string_view opening, closing;
};

inline constexpr XmlLiteralStretch xmlLiteralStretches[] = {
    { "<!--", "-->" },
    { "<![CDATA[", "]]>" },
    { "<?", "?>" },
};

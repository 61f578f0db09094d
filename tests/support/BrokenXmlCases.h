#pragma once

#include <string>
#include <vector>

namespace kerfmill::test
{
    struct BrokenXmlCase
    {
        const char* name;
        std::string bytes;
    };

    /** 57 bytes on which the framework's XML parser loops for good (a comment and a CDATA
        section among text, which it skips as white space and then rolls back to read): found by
        the XML fuzz target, minimised. Refused as host state, preset entry and pasted text. */
    inline const std::string frameworkParserHang = "<a><a><!-->a<a>`]]><![CDATA[-->=<?\?>><L<]]></a></a>FS</a>";

    /** Texts that the bounded XML reader must refuse without reading outside them or hanging:
        not UTF-8, cut short, nested too deep, carrying a document type, comments, sections,
        instructions or text. The reader's tests assert it; the XML and pasted-text fuzz targets
        start from them (FuzzSeeds). */
    inline std::vector<BrokenXmlCase> brokenXmlCases()
    {
        constexpr int tooDeep = 65; // one more than the reader allows

        std::string deep;
        for (int i = 0; i < tooDeep; ++i)
            deep += "<a>";
        for (int i = 0; i < tooDeep; ++i)
            deep += "</a>";

        return {
            { "lead byte at the end", "<KERFMILLFREE presetName=\"x\"/>\xf0" },
            { "lead byte in an open value", "<KERFMILLFREE presetName=\"\xc9" },
            { "stray byte in a value", "<KERFMILLFREE presetName=\"Gr\xff" "ove\"/>" },
            { "overlong form", "<KERFMILLFREE presetName=\"\xc0\xaf\"/>" },
            { "surrogate", "<a><b>\xed\xa0\x80</b></a>" },
            { "truncated character", "<KERFMILLFREE>\xe2\x82" },
            { "unterminated tag", "<KERFMILLFREE presetName='x" },
            { "unterminated comment", "<KERFMILLFREE><!-- open" },
            { "unterminated section", "<KERFMILLFREE><![CDATA[ x" },
            { "closes more than it opens", "</KERFMILLFREE>" },
            { "nested too deep", deep },
            { "processing instruction inside an element", "<KERFMILLFREE><?pi?>text</KERFMILLFREE>" },
            { "comment and section among text, which hang the framework's parser", frameworkParserHang },
            { "document type with entities",
              "<?xml version=\"1.0\"?><!DOCTYPE KERFMILLFREE [<!ENTITY a \"aaaaaaaaaa\">"
              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><KERFMILLFREE presetName=\"&b;\"/>" },
        };
    }
}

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

    /** A document type whose entities would expand to 10^10 bytes ("billion laughs"). */
    inline std::string entityExpansion()
    {
        std::string text = "<?xml version=\"1.0\"?><!DOCTYPE KERFMILLFREE [<!ENTITY l0 \"ha\">";
        for (int level = 1; level <= 10; ++level)
        {
            const auto previous = "&l" + std::to_string (level - 1) + ";";
            text += "<!ENTITY l" + std::to_string (level) + " \"";
            for (int i = 0; i < 10; ++i)
                text += previous;
            text += "\">";
        }
        return text + "]><KERFMILLFREE presetName=\"&l10;\"/>";
    }

    /** Texts that the XML reader must refuse without reading outside them or hanging: not
        UTF-8, cut short, nested too deep, not well-formed, or carrying a document type (with
        entities, an external one among them). The reader's tests assert it; the XML and
        pasted-text fuzz targets start from them (FuzzSeeds). */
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
            { "attribute named twice", "<KERFMILLFREE presetName='a' presetName='b'/>" },
            { "'<' in a value", "<KERFMILLFREE presetName='<'/>" },
            { "comment and section among text, which hang the framework's parser", frameworkParserHang },
            { "document type with entities",
              "<?xml version=\"1.0\"?><!DOCTYPE KERFMILLFREE [<!ENTITY a \"aaaaaaaaaa\">"
              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><KERFMILLFREE presetName=\"&b;\"/>" },
            { "entities that expand to 10 GB", entityExpansion() },
            { "external entity",
              "<!DOCTYPE KERFMILLFREE [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><KERFMILLFREE>&e;</KERFMILLFREE>" },
        };
    }
}

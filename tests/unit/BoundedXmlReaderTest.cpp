#include <gtest/gtest.h>
#include "core/BoundedXmlReader.h"
#include "core/Utf8Text.h"
#include "support/BrokenXmlCases.h"
#include <string>
#include <vector>

namespace
{
    /** Text copied into a buffer of exactly its size, with no terminating zero after it, so a
        read past the end is a read outside the allocation (caught under AddressSanitizer). */
    std::vector<char> exactBytes (const std::string& text)
    {
        return std::vector<char> (text.begin(), text.end());
    }

    struct Utf8Case
    {
        const char* name;
        std::string bytes;
        bool valid;
    };
}

TEST (BoundedXmlReader, AcceptsWellFormedUtf8AndRefusesEveryBrokenForm)
{
    const Utf8Case cases[] = {
        { "ascii", "<a b=\"c\"/>", true },
        { "two-byte", "\xc3\xa9", true },
        { "three-byte", "\xe2\x82\xac", true },
        { "four-byte", "\xf0\x9d\x84\x9e", true },
        { "highest code point", "\xf4\x8f\xbf\xbf", true },
        { "lone continuation", "a\x80", false },
        { "overlong two-byte", "\xc0\x80", false },
        { "overlong three-byte", "\xe0\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "five-byte lead", "\xf8\x88\x80\x80\x80", false },
        { "0xff", "\xff", false },
        { "two-byte cut short", "a\xc3", false },
        { "four-byte cut short", "\xf0\x9d\x84", false },
        { "continuation missing", "\xe2\x28\xa1", false },
    };

    for (const auto& c : cases)
    {
        const auto bytes = exactBytes (c.bytes);
        EXPECT_EQ (Utf8Text::isValid (bytes.data(), bytes.size()), c.valid) << c.name;
    }
}

TEST (BoundedXmlReader, BrokenTextIsRefusedWithoutReadingPastItsEnd)
{
    // A lead byte just before the end once made the depth walk step over the terminating zero.
    for (const auto& c : kerfmill::test::brokenXmlCases())
    {
        const auto bytes = exactBytes (c.bytes);
        EXPECT_EQ (BoundedXmlReader::parse (bytes.data(), bytes.size()), nullptr) << c.name;
        // The same bytes held in a string (as pasted text may arrive) are refused too.
        EXPECT_EQ (BoundedXmlReader::parse (juce::String::fromUTF8 (bytes.data(), (int) bytes.size())), nullptr) << c.name;
    }

    const auto good = exactBytes ("<KERFMILLFREE presetName=\"Gr\xc3\xa9ve \xe2\x82\xac\"/>");
    const auto xml = BoundedXmlReader::parse (good.data(), good.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String::fromUTF8 ("Gr\xc3\xa9ve \xe2\x82\xac"));
}

TEST (BoundedXmlReader, OnlyWellFormedTextReachesTheParser)
{
    struct ShapeCase { const char* name; std::string text; bool accepted; };
    const ShapeCase cases[] = {
        { "empty element", "<a/>", true },
        { "declaration, comments, references, CDATA",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<a x='1' y=\"&lt;&#65;&#x42;&AMP;\">t<![CDATA[<x>]]>"
          "<b z = \"q\" />&quot;<!-- c --></a >\n<!-- end -->", true },
        { "markup characters inside a quoted value", "<a v=\"x > y\" w='<'/>", true },
        { "cut inside a tag", "<a", false },
        { "cut inside a value", "<a b='>", false },
        { "cut inside a comment", "<a><!-- open", false },
        { "cut inside a section", "<a><![CDATA[ x", false },
        { "cut inside the declaration", "<?xml", false },
        { "root never closed", "<a><b/>", false },
        { "end tag first", "</a>", false },
        { "end tag of another element", "<a><b></a></b>", false },
        { "unquoted value", "<a b=c/>", false },
        { "attributes without a blank", "<a b='1'c='2'/>", false },
        { "blank after the '<'", "< a/>", false },
        { "second root", "<a/><b/>", false },
        { "text after the root", "<a/>x", false },
        { "unknown entity", "<a>&foo;</a>", false },
        { "ampersand alone", "<a b='&'/>", false },
        { "empty character reference", "<a>&#;</a>", false },
        { "reference past U+10FFFF", "<a>&#x110000;</a>", false },
        { "reference to a surrogate", "<a>&#xD800;</a>", false },
        { "reference to zero", "<a>&#0;</a>", false },
        { "processing instruction inside", "<a><?pi?></a>", false },
        { "declaration of another kind inside", "<a><!x></a>", false },
        { "document type", "<!DOCTYPE a><a/>", false },
    };

    for (const auto& c : cases)
    {
        const auto bytes = exactBytes (c.text);
        EXPECT_EQ (BoundedXmlReader::measureDepth (bytes.data(), bytes.size()) >= 0, c.accepted) << c.name;
        EXPECT_EQ (BoundedXmlReader::parse (bytes.data(), bytes.size()) != nullptr, c.accepted) << c.name;
    }

    // The text ends at a zero byte.
    const auto withZero = exactBytes (std::string ("<a/>\0garbage\xff", 13));
    EXPECT_NE (BoundedXmlReader::parse (withZero.data(), withZero.size()), nullptr);
}

TEST (BoundedXmlReader, RefusesADocumentWithMoreAttributesInAllThanTheLimit)
{
    // Few distinct names, so the accepted document parses quickly too.
    constexpr int perElement = 32;
    const auto document = [] (int numAttributes)
    {
        std::string text = "<a>";
        for (int n = 0; n < numAttributes; n += perElement)
        {
            text += "<b";
            for (int k = 0; k < perElement && n + k < numAttributes; ++k)
                text += " v" + std::to_string (k) + "='1'";
            text += "/>";
        }
        return text + "</a>";
    };

    const auto atTheLimit = document (BoundedXmlReader::maxAttributes);
    const auto overTheLimit = document (BoundedXmlReader::maxAttributes + 1);
    EXPECT_NE (BoundedXmlReader::parse (atTheLimit.data(), atTheLimit.size()), nullptr);
    EXPECT_EQ (BoundedXmlReader::parse (overTheLimit.data(), overTheLimit.size()), nullptr);
}

// Inputs found by the fuzz targets that crashed an earlier reader; each must stay refused
// without a fault (meaningful under AddressSanitizer). Add new findings here, minimised.
TEST (BoundedXmlReader, FuzzRegressionCases)
{
    const std::string cases[] = {
        // A lone 0xff byte: its walk stepped four bytes on, past the terminating zero
        // (heap-buffer-overflow; minimised from a 28 KB mutated state text ending in 0xff bytes).
        "\xff",
        // A processing instruction followed by text inside an element: the framework's parser
        // looped forever on it (a hang of the host's thread; minimised from a mutated state).
        "<a><?b?>c</a>",
        // The same instruction inside a broken tag, where a tag scan does not see it.
        "<a><b c=d<?e?> f",
        // A hex character reference cut short by the end of the text: the parser stepped over
        // the terminating zero (heap-buffer-overflow).
        "<b>&#X",
    };

    for (const auto& text : cases)
    {
        const auto bytes = exactBytes (text);
        EXPECT_EQ (BoundedXmlReader::parse (bytes.data(), bytes.size()), nullptr);
        EXPECT_EQ (BoundedXmlReader::parse (juce::String::fromUTF8 (bytes.data(), (int) bytes.size())), nullptr);
    }
}

#include <gtest/gtest.h>
#include "core/BoundedXmlReader.h"
#include "core/PluginStateXml.h"
#include "core/XmlVocabulary.h"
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

    using TagRule = XmlVocabulary::TagRule;

    /** Any element at any of the first three levels, with a few attribute names. */
    const XmlVocabulary& anyElements()
    {
        static const XmlVocabulary vocabulary ({
            { "root", TagRule::any, 1, { "b", "c", "v", "w", "x", "y", "z", "presetName" } },
            { "child", TagRule::any, 1000, { "b", "v", "z" } },
            { "grandchild", TagRule::any, 1000, { "v" } },
        });
        return vocabulary;
    }

    std::unique_ptr<juce::XmlElement> parse (const std::vector<char>& bytes, const XmlVocabulary& vocabulary = anyElements())
    {
        return BoundedXmlReader::parse (bytes.data(), bytes.size(), vocabulary);
    }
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
        EXPECT_EQ (parse (exactBytes (c.bytes)), nullptr) << c.name;
    }

    const auto good = exactBytes ("<KERFMILLFREE presetName=\"Gr\xc3\xa9ve \xe2\x82\xac\"/>");
    const auto xml = parse (good);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String::fromUTF8 ("Gr\xc3\xa9ve \xe2\x82\xac"));
}

TEST (BoundedXmlReader, AcceptsOnlyTheShapeOurDocumentsHave)
{
    struct ShapeCase { const char* name; std::string text; bool accepted; };
    const ShapeCase cases[] = {
        { "empty element", "<a/>", true },
        { "declaration, blanks, references, both quotes",
          "\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a x='1'\r\n   y=\"&lt;&#65;&#x42;&AMP;\">\r\n"
          "  <b z = \"q\" />\r\n  <c></c >\t</a >\r\n", true },
        { "markup characters inside a quoted value", "<a v=\"x > y\" w='<'/>", true },
        { "comment", "<a><!-- c --></a>", false },
        { "comment before the root", "<!-- c --><a/>", false },
        { "comment after the root", "<a/><!-- c -->", false },
        { "CDATA section", "<a><![CDATA[x]]></a>", false },
        { "processing instruction after the declaration", "<?xml version=\"1.0\"?><?pi?><a/>", false },
        { "processing instruction inside", "<a><?pi?></a>", false },
        { "instruction that is no declaration", "<?xml-stylesheet href=\"x\"?><a/>", false },
        { "document type", "<!DOCTYPE a><a/>", false },
        { "declaration of another kind inside", "<a><!x></a>", false },
        { "text in an element", "<a>t</a>", false },
        { "reference as text in an element", "<a>&amp;</a>", false },
        { "text between children", "<a><b/>t<b/></a>", false },
        { "text after the root", "<a/>x", false },
        { "second root", "<a/><b/>", false },
        { "root never closed", "<a><b/>", false },
        { "end tag first", "</a>", false },
        { "end tag of another element", "<a><b></a></b>", false },
        { "end tag with attributes", "<a></a x='1'>", false },
        { "cut inside a tag", "<a", false },
        { "cut inside a value", "<a b='>", false },
        { "cut inside the declaration", "<?xml", false },
        { "unquoted value", "<a b=c/>", false },
        { "attribute without a value", "<a b/>", false },
        { "attributes without a blank", "<a b='1'c='2'/>", false },
        { "blank after the '<'", "< a/>", false },
        { "unknown entity", "<a b='&foo;'/>", false },
        { "ampersand alone", "<a b='&'/>", false },
        { "reference without its ';'", "<a b='&amp'/>", false },
        { "empty character reference", "<a b='&#;'/>", false },
        { "reference that is no number", "<a b='&#1a;'/>", false },
        { "reference past U+10FFFF", "<a b='&#x110000;'/>", false },
        { "reference to a surrogate", "<a b='&#xD800;'/>", false },
        { "reference to zero", "<a b='&#0;'/>", false },
        { "hex reference longer than the framework reads", "<a b='&#x000000041;'/>", false },
        { "name that is not ASCII", "<a \xc3\xa9='1'/>", false },
    };

    for (const auto& c : cases)
    {
        const auto bytes = exactBytes (c.text);
        EXPECT_EQ (BoundedXmlReader::measureDepth (bytes.data(), bytes.size()) >= 0, c.accepted) << c.name;
        EXPECT_EQ (parse (bytes) != nullptr, c.accepted) << c.name;
    }

    // The text ends at a zero byte.
    EXPECT_NE (parse (exactBytes (std::string ("<a/>\0garbage\xff", 13))), nullptr);
}

TEST (BoundedXmlReader, AttributeValuesComeOutAsTheFrameworksParserGivesThem)
{
    // As the framework writes them (every character outside printable ASCII as a decimal
    // reference), and as other programs may: raw blanks and line ends, single quotes, hex
    // references, names of references in capitals.
    const std::string values[] = {
        "", "plain", "a &amp; b &quot;c&quot; &lt;d&gt; &apos;e&apos;", "&#252;ber &#8364; &#128526; &#9;tab &#10;&#13;",
        "raw\ttab and\r\nline end", "  leading and trailing blanks  ", "&#x41;&#X42;&#x00e9;&#0000000065;",
        "&AMP;&Lt;&GT;&QUOT;&aPoS;", "\xc3\xa9t\xc3\xa9 \xf0\x9f\xa5\x81", "x > y < z", "&#1;&#31;&#x10FFFF;",
    };

    for (const auto& value : values)
    {
        for (const char quote : { '"', '\'' })
        {
            const auto text = std::string ("<a v=") + quote + value + quote + "/>";
            const auto ours = parse (exactBytes (text));
            const auto framework = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
            ASSERT_NE (ours, nullptr) << text;
            ASSERT_NE (framework, nullptr) << text;
            EXPECT_EQ (ours->getStringAttribute ("v"), framework->getStringAttribute ("v")) << text;
            EXPECT_TRUE (ours->hasAttribute ("v")) << text;
        }
    }
}

TEST (BoundedXmlReader, KeepsOnlyWhatTheVocabularyNames)
{
    const XmlVocabulary vocabulary ({
        { "ROOT", TagRule::ignoringCase, 1, { "a", "b" } },
        { "kept", TagRule::any, 3, { "c", "d" } },
        { "deep", TagRule::exact, 2, { "e" } },
    });
    const auto read = [&vocabulary] (const std::string& text) { return parse (exactBytes (text), vocabulary); };

    // The root's tag decides whether the document is one of this kind; kept elements are
    // built with the vocabulary's tags.
    EXPECT_EQ (read ("<other a='1'/>"), nullptr);
    const auto lowerCase = read ("<root a='1'/>");
    ASSERT_NE (lowerCase, nullptr);
    EXPECT_EQ (lowerCase->getTagName(), "ROOT");

    const auto xml = read ("<Root x='0' b='2' a='1' b='3' a:b='4'>"
                           "<one c='1' e='1' c='2'><deep e='5' c='5'/><other e='6'/><deep e='7'/><deep e='8'/></one>"
                           "<two d='2'><deep e='9'><deep e='10'/></deep></two>"
                           "<three/><four c='4'/></Root>");
    ASSERT_NE (xml, nullptr);

    // Attributes in their order, the first of one named twice, unknown ones dropped.
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "b");
    EXPECT_EQ (xml->getAttributeValue (0), "2");
    EXPECT_EQ (xml->getAttributeName (1), "a");

    // At most three children, whatever their tags; of the deepest level, only its tag, at most
    // two per parent; nothing below the last level.
    ASSERT_EQ (xml->getNumChildElements(), 3);
    const auto* one = xml->getChildElement (0);
    EXPECT_EQ (one->getTagName(), "kept");
    ASSERT_EQ (one->getNumAttributes(), 1);
    EXPECT_EQ (one->getStringAttribute ("c"), "1");
    ASSERT_EQ (one->getNumChildElements(), 2);
    EXPECT_EQ (one->getChildElement (0)->getStringAttribute ("e"), "5");
    EXPECT_EQ (one->getChildElement (0)->getNumAttributes(), 1);
    EXPECT_EQ (one->getChildElement (1)->getStringAttribute ("e"), "7");
    const auto* two = xml->getChildElement (1);
    ASSERT_EQ (two->getNumChildElements(), 1);
    EXPECT_EQ (two->getChildElement (0)->getNumChildElements(), 0);
    EXPECT_EQ (xml->getChildElement (2)->getNumAttributes(), 0);
}

// Inputs found by the fuzz targets that crashed or hung an earlier reader; each must stay
// refused without a fault (meaningful under AddressSanitizer). Add new findings here, minimised.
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
        // A comment and a CDATA section among text: the framework's parser looped forever.
        kerfmill::test::frameworkParserHang,
    };

    for (const auto& text : cases)
    {
        const auto bytes = exactBytes (text);
        EXPECT_EQ (parse (bytes), nullptr);
        EXPECT_EQ (PluginStateXml::parseText (bytes.data(), bytes.size()), nullptr);
    }
}

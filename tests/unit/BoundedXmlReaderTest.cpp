#include <gtest/gtest.h>
#include "core/BoundedXmlReader.h"
#include "core/PluginStateXml.h"
#include "core/XmlVocabulary.h"
#include "core/Utf8Text.h"
#include "core/XmlParserMemory.h"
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

TEST (BoundedXmlReader, AcceptsWhatExpatReadsAsWellFormedAndNothingElse)
{
    std::string deepest, tooDeep;
    for (int i = 0; i < BoundedXmlReader::maxDepth; ++i)
        deepest = "<a>" + deepest + "</a>";
    tooDeep = "<a>" + deepest + "</a>";

    struct Case { const char* name; std::string text; bool accepted; };
    const Case cases[] = {
        { "empty element", "<a/>", true },
        { "declaration, blanks, references, both quotes",
          "\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a x='1'\r\n   y=\"&lt;&#65;&#x42;&amp;\">\r\n"
          "  <b z = \"q\" />\r\n  <c></c >\t</a >\r\n", true },
        { "'>' inside a quoted value", "<a v=\"x > y\"/>", true },
        { "byte-order mark", "\xef\xbb\xbf<?xml version=\"1.0\"?><a/>", true },
        { "blanks before the declaration", " \t\r\n<?xml version=\"1.0\"?><a/>", true },
        { "comment", "<a><!-- c --></a>", true },
        { "comments before and after the root", "<!-- c --><a/><!-- d -->", true },
        { "CDATA section", "<a><![CDATA[x <y> & z]]></a>", true },
        { "processing instructions", "<?xml version=\"1.0\"?><?pi?><a><?pi x?></a><?pi?>", true },
        { "style sheet instruction", "<?xml-stylesheet href=\"x\"?><a/>", true },
        { "text and references as text", "<a>t<b/>&amp;&#65;<b/>u</a>", true },
        { "another encoding declared: read as UTF-8 all the same", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a v=\"\xc3\xa9\"/>", true },
        { "name that is not ASCII", "<a \xc3\xa9='1'/>", true },
        { "nested as deep as allowed", deepest, true },

        { "nested deeper than allowed", tooDeep, false },
        { "document type", "<!DOCTYPE a><a/>", false },
        { "document type naming an external subset", "<!DOCTYPE a SYSTEM \"file:///etc/hostname\"><a/>", false },
        { "external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>", false },
        { "parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"file:///etc/hostname\"> %p;]><a/>", false },
        { "'<' inside a quoted value", "<a w='<'/>", false },
        { "attribute named twice", "<a b='1' b='2'/>", false },
        { "text after the root", "<a/>x", false },
        { "second root", "<a/><b/>", false },
        { "declaration after the start", "<a/><?xml version=\"1.0\"?>", false },
        { "declaration after a comment", "<!-- c --><?xml version=\"1.0\"?><a/>", false },
        { "declaration in capitals", "<?XML version=\"1.0\"?><a/>", false },
        { "root never closed", "<a><b/>", false },
        { "end tag first", "</a>", false },
        { "end tag of another element", "<a><b></a></b>", false },
        { "end tag with attributes", "<a></a x='1'>", false },
        { "cut inside a tag", "<a", false },
        { "cut inside a value", "<a b='>", false },
        { "cut inside the declaration", "<?xml", false },
        { "cut inside a comment", "<a><!-- c", false },
        { "unquoted value", "<a b=c/>", false },
        { "attribute without a value", "<a b/>", false },
        { "attributes without a blank", "<a b='1'c='2'/>", false },
        { "blank after the '<'", "< a/>", false },
        { "unknown entity", "<a b='&foo;'/>", false },
        { "reference in capitals", "<a b='&AMP;'/>", false },
        { "hex reference with a capital X", "<a b='&#X41;'/>", false },
        { "ampersand alone", "<a b='&'/>", false },
        { "reference without its ';'", "<a b='&amp'/>", false },
        { "empty character reference", "<a b='&#;'/>", false },
        { "reference that is no number", "<a b='&#1a;'/>", false },
        { "reference past U+10FFFF", "<a b='&#x110000;'/>", false },
        { "reference to a surrogate", "<a b='&#xD800;'/>", false },
        { "reference to zero", "<a b='&#0;'/>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parse (exactBytes (c.text)) != nullptr, c.accepted) << c.name;

    // The text ends at a zero byte.
    EXPECT_NE (parse (exactBytes (std::string ("<a/>\0garbage\xff", 13))), nullptr);
}

TEST (BoundedXmlReader, AttributeValuesComeOutAsTheyWereWritten)
{
    // Every value through the framework's writer, which writes each character outside
    // printable ASCII (tabs and line ends too) as a reference: it comes back as it was.
    const juce::String written[] = {
        "", "plain", "a & b \"c\" <d> 'e'", juce::String::fromUTF8 ("\xc3\xbc" "ber \xe2\x82\xac \xf0\x9f\x98\x8e"),
        "\ttab and\r\nline end\n", "  leading and trailing blanks  ", "x > y < z", juce::String::charToString (0x10ffff),
    };

    for (const auto& value : written)
    {
        juce::XmlElement element ("a");
        element.setAttribute ("v", value);
        const auto text = element.toString().toStdString();
        const auto ours = parse (exactBytes (text));
        ASSERT_NE (ours, nullptr) << text;
        EXPECT_EQ (ours->getStringAttribute ("v"), value) << text;
        EXPECT_TRUE (ours->hasAttribute ("v")) << text;
    }

    // As other programs may write them: single quotes, hex references, and literal blanks and
    // line ends, which XML reads as blanks (a line end as one blank).
    struct Case { std::string value; juce::String expected; };
    const Case cases[] = {
        { "&#x41;&#x0042;&#x00e9;&#0000000065;", juce::String::fromUTF8 ("AB\xc3\xa9" "A") },
        { "raw\ttab and\r\nline end\rand\nmore", "raw tab and line end and more" },
        { "\xc3\xa9t\xc3\xa9 \xf0\x9f\xa5\x81", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xf0\x9f\xa5\x81") },
        { "&apos;&quot;&#9;&#10;&#13;", "'\"\t\n\r" },
    };

    for (const auto& c : cases)
    {
        for (const char quote : { '"', '\'' })
        {
            const auto text = std::string ("<a v=") + quote + c.value + quote + "/>";
            const auto ours = parse (exactBytes (text));
            ASSERT_NE (ours, nullptr) << text;
            EXPECT_EQ (ours->getStringAttribute ("v"), c.expected) << text;
        }
    }
}

TEST (BoundedXmlReader, ReferencesEarlierVersionsWroteForCharactersXmlCannotHoldReadAsTheReplacementCharacter)
{
    // XML 1.0 has no place for these characters, not even as references; the framework's writer,
    // which earlier versions used, wrote each as one: every one reads as U+FFFD.
    const juce::String replacement = juce::String::charToString (0xfffd);
    std::vector<juce::juce_wchar> unholdable { 0xfffe, 0xffff };
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            unholdable.push_back (c);

    for (const auto c : unholdable)
    {
        juce::XmlElement element ("a");
        element.setAttribute ("v", "x" + juce::String::charToString (c) + juce::String::fromUTF8 ("\xc3\xa9 & \"<\t\n"));
        const auto text = element.toString().toStdString();
        ASSERT_NE (text.find ("&#" + std::to_string ((int) c) + ";"), std::string::npos) << text;

        const auto xml = parse (exactBytes (text));
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_EQ (xml->getStringAttribute ("v"), "x" + replacement + juce::String::fromUTF8 ("\xc3\xa9 & \"<\t\n")) << text;
    }

    // Where XML reads references: in values, in content (here kept as text), hexadecimal and
    // with leading zeros too.
    XmlVocabulary::Level content { "v", TagRule::exact, 4, { "k" } };
    content.keepsContentAsText = true;
    const XmlVocabulary keepingContent ({ { "r", TagRule::exact, 1, { "k" } }, content });
    const auto contentOf = [&keepingContent] (const std::string& inside)
    {
        const auto xml = parse (exactBytes ("<r k='&#x1B;&#27;&#0031;'><v>" + inside + "</v></r>"), keepingContent);
        EXPECT_NE (xml, nullptr) << inside;
        return xml == nullptr ? juce::String ("(refused)") : xml->getChildElement (0)->getChildElement (0)->getText();
    };

    EXPECT_EQ (contentOf ("a&#1;b<c d='&#31;'/>"), "a&#65533;b<c d='&#65533;'/>");
    EXPECT_EQ (parse (exactBytes ("<r k='&#x1B;&#27;&#0031;'/>"), keepingContent)->getStringAttribute ("k"),
               replacement + replacement + replacement);

    // Comments, CDATA sections and processing instructions hold text, not references: kept as
    // they are, like the text around them.
    const std::string literal = "<!-- &#1; --><![CDATA[&#1;]]><?pi &#1;?>&#9;&#65;";
    EXPECT_EQ (contentOf (literal), juce::String (literal));

    // Nothing else changes: a reference where none may stand, or that no writer made, is
    // refused as before.
    struct Case { const char* name; std::string text; };
    const Case refused[] = {
        { "in a tag", "<a&#1;/>" },
        { "in an attribute's name", "<a b&#1;='1'/>" },
        { "between attributes", "<a b='1' &#1; c='2'/>" },
        { "outside the root", "<a/>&#1;" },
        { "before the root", "&#1;<a/>" },
        { "in an end tag", "<a></a&#1;>" },
        { "without its ';'", "<a b='&#1'/>" },
        { "with a capital X", "<a b='&#X1;'/>" },
        { "to zero", "<a b='&#0;'/>" },
        { "to a surrogate", "<a b='&#55296;'/>" },
        { "past U+10FFFF", "<a b='&#1114112;'/>" },
        { "with more digits than any character needs", "<a b='&#000000001;'/>" },
        { "inside a document type", "<!DOCTYPE a [<!ENTITY e '&#1;'>]><a/>" },
    };

    for (const auto& c : refused)
        EXPECT_EQ (parse (exactBytes (c.text)), nullptr) << c.name;
}

TEST (BoundedXmlReader, DocumentsOfManyDistinctNamesAreRefusedWithinTheParsersMemoryBound)
{
    // Far more distinct names than the parser may keep (each in an allocation of its own), as
    // elements, as attributes of one element, and as attributes across elements.
    constexpr int numNames = (int) XmlParserMemory::maxAllocations + 1000;
    std::string elements = "<a>", oneElement = "<a", acrossElements = "<a>";
    for (int n = 0; n < numNames; ++n)
    {
        const auto name = "n" + std::to_string (n);
        elements += "<" + name + "/>";
        oneElement += " " + name + "=''";
        acrossElements += "<b " + name + "=''/>";
    }
    elements += "</a>";
    oneElement += "/>";
    acrossElements += "</a>";

    for (const auto* text : { &elements, &oneElement, &acrossElements })
    {
        ASSERT_LT (text->size(), BoundedXmlReader::maxTextBytes);
        EXPECT_EQ (parse (exactBytes (*text)), nullptr) << text->substr (0, 20);
    }

    // A name used again costs nothing more: the same count of elements of one name is read.
    std::string repeated = "<a>";
    for (int n = 0; n < numNames; ++n)
        repeated += "<b n='1'/>";
    repeated += "</a>";
    EXPECT_NE (parse (exactBytes (repeated)), nullptr);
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

    const auto xml = read ("<Root x='0' b='2' a='1' a:b='4'>"
                           "<one c='1' e='1'><deep e='5' c='5'/><other e='6'/><deep e='7'/><deep e='8'/></one>"
                           "<two d='2'><deep e='9'><deep e='10'/></deep></two>"
                           "<three/><four c='4'/></Root>");
    ASSERT_NE (xml, nullptr);

    // Attributes in their order, unknown ones dropped.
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

TEST (BoundedXmlReader, KeepsALevelsContentAsTextAndRefusesExtraElementsWhereAsked)
{
    XmlVocabulary::Level values { "v", TagRule::exact, 2, { "k" } };
    values.keepsContentAsText = true;
    values.refusesExtraElements = true;
    const XmlVocabulary vocabulary ({ { "r", TagRule::exact, 1, {} }, values });
    const auto read = [&vocabulary] (const std::string& text) { return parse (exactBytes (text), vocabulary); };

    // Markup, references, comments and blanks as they stand, from the end of the start tag to
    // the start of the end tag; content of blanks and comments alone is no content.
    const std::string markup = "\r\n  <x:folder path='/a &amp; b'><!-- c --><y/></x:folder>&#65;<![CDATA[<z>]]> ";
    const auto xml = read ("<r><v k='1'>" + markup + "</v><v k='2'> <!-- c --> </v></r>");
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    const auto* first = xml->getChildElement (0);
    ASSERT_EQ (first->getNumChildElements(), 1);
    EXPECT_TRUE (first->getChildElement (0)->isTextElement());
    EXPECT_EQ (first->getChildElement (0)->getText(), juce::String (markup));
    EXPECT_EQ (xml->getChildElement (1)->getNumChildElements(), 0);

    const auto text = read ("<r><v>text</v><v/></r>");
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getChildElement (0)->getChildElement (0)->getText(), "text");
    EXPECT_EQ (text->getChildElement (1)->getNumChildElements(), 0);

    // A third element of the level refuses the document; other elements do not count.
    EXPECT_NE (read ("<r><v/><w/><v/></r>"), nullptr);
    EXPECT_EQ (read ("<r><v/><v/><v/></r>"), nullptr);

    // The depth bound holds inside kept content too.
    std::string deep = "x";
    for (int i = 0; i < BoundedXmlReader::maxDepth; ++i)
        deep = "<d>" + deep + "</d>";
    EXPECT_EQ (read ("<r><v>" + deep + "</v></r>"), nullptr);
}

TEST (BoundedXmlReader, FirstBytesAreRefusedOnlyWhenNoTextBeginningWithThemIsRead)
{
    const XmlVocabulary vocabulary ({ { "root", TagRule::exact, 1, { "a" } } });
    const auto mayBegin = [&vocabulary] (const std::string& bytes)
    {
        const auto exact = exactBytes (bytes);
        return BoundedXmlReader::mayBegin (exact.data(), exact.size(), vocabulary);
    };

    // Every start of a text that is read may begin one, to the last byte.
    for (const std::string text : { "\xef\xbb\xbf<?xml version=\"1.0\"?>\n<!-- c --><?pi x?>\n<root a=\"\xc3\xa9&amp;\"><x/>t</root><!-- d -->",
                                    "<root/>", "  <root\n a='1'\n></root>\n",
                                    "<root a='&#27;&#1;&#x1f;'><!-- &#1; -->&#65534;<![CDATA[&#2;]]></root>" })
    {
        ASSERT_NE (parse (exactBytes (text), vocabulary), nullptr) << text;
        for (size_t n = 0; n <= text.size(); ++n)
            EXPECT_TRUE (mayBegin (text.substr (0, n))) << text.substr (0, n);
    }

    struct Case { const char* name; std::string bytes; bool mayBegin; };
    const Case cases[] = {
        { "a root tag that goes on", "<rootx a='1' b", true },
        { "another root, its start tag complete", "<other>", false },
        { "another root, empty", "<!-- c --><other/>", false },
        { "a document type", "<!DOCTYPE root>", false },
        { "not well-formed before the root", "<!- c -->", false },
        { "not UTF-8", "<?xml version=\"1.0\" \xff", false },
        { "a character cut short", "<root a='\xc3", true },
        { "a zero byte ends the text: a complete document", std::string ("<root/>\0<", 9), true },
        { "a zero byte ends the text: cut short", std::string ("<root>\0</root>", 14), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (mayBegin (c.bytes), c.mayBegin) << c.name;
}

// Inputs found by the fuzz targets that crashed or hung an earlier reader; each must be decided
// without a fault (meaningful under AddressSanitizer). Add new findings here, minimised.
TEST (BoundedXmlReader, FuzzRegressionCases)
{
    struct Case { const char* name; std::string text; bool wellFormed; };
    const Case cases[] = {
        // A lone 0xff byte: its walk stepped four bytes on, past the terminating zero
        // (heap-buffer-overflow; minimised from a 28 KB mutated state text ending in 0xff bytes).
        { "lone 0xff", "\xff", false },
        // A processing instruction followed by text inside an element: the framework's parser
        // looped forever on it (a hang of the host's thread; minimised from a mutated state).
        { "instruction before text", "<a><?b?>c</a>", true },
        // The same instruction inside a broken tag, where a tag scan does not see it.
        { "instruction inside a broken tag", "<a><b c=d<?e?> f", false },
        // A hex character reference cut short by the end of the text: the parser stepped over
        // the terminating zero (heap-buffer-overflow).
        { "cut hex reference", "<b>&#X", false },
        // A comment and a CDATA section among text: the framework's parser looped forever.
        { "comment and section among text", kerfmill::test::frameworkParserHang, false },
    };

    for (const auto& c : cases)
    {
        const auto bytes = exactBytes (c.text);
        EXPECT_EQ (parse (bytes) != nullptr, c.wellFormed) << c.name;
        EXPECT_EQ (PluginStateXml::parseText (bytes.data(), bytes.size()), nullptr) << c.name;
    }
}

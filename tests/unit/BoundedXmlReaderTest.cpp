#include <gtest/gtest.h>
#include "core/BoundedXmlReader.h"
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
        EXPECT_EQ (BoundedXmlReader::isValidUtf8 (bytes.data(), bytes.size()), c.valid) << c.name;
    }
}

TEST (BoundedXmlReader, TextThatIsNotUtf8IsRefusedWithoutReadingPastItsEnd)
{
    // A lead byte just before the end once made the depth walk step over the terminating zero.
    const std::string documents[] = {
        "<KERFMILLFREE presetName=\"x\"/>\xf0",
        "<KERFMILLFREE presetName=\"\xc9",
        "<KERFMILLFREE presetName=\"Gr\xff\x6f\x6fve\"/>",
        "<KERFMILLFREE>\xe2\x82",
        "<a><b>\xed\xa0\x80</b></a>",
    };

    for (const auto& text : documents)
    {
        const auto bytes = exactBytes (text);
        EXPECT_EQ (BoundedXmlReader::parse (bytes.data(), bytes.size()), nullptr) << text;
        // The same bytes held in a string (as pasted text may arrive) are refused too.
        EXPECT_EQ (BoundedXmlReader::parse (juce::String::fromUTF8 (bytes.data(), (int) bytes.size())), nullptr) << text;
        // The depth walk stays inside the bytes whatever they hold.
        BoundedXmlReader::measureDepth (bytes.data(), bytes.size());
    }

    const auto good = exactBytes ("<KERFMILLFREE presetName=\"Gr\xc3\xa9ve \xe2\x82\xac\"/>");
    const auto xml = BoundedXmlReader::parse (good.data(), good.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), juce::String::fromUTF8 ("Gr\xc3\xa9ve \xe2\x82\xac"));
}

TEST (BoundedXmlReader, TextEndsAtAZeroByteAndUnterminatedTagsAreRefused)
{
    const std::string withZero ("<a/>\0garbage\xff", 13);
    const auto bytes = exactBytes (withZero);
    EXPECT_NE (BoundedXmlReader::parse (bytes.data(), bytes.size()), nullptr);

    for (const std::string text : { "<a", "<a b='>", "<!-- open", "<![CDATA[ x", "<?xml", "</a>" })
    {
        const auto cut = exactBytes (text);
        EXPECT_EQ (BoundedXmlReader::measureDepth (cut.data(), cut.size()), -1) << text;
        EXPECT_EQ (BoundedXmlReader::parse (cut.data(), cut.size()), nullptr) << text;
    }
}

// Inputs that once crashed or misbehaved under the fuzz targets; each must stay refused or
// parse without a fault (run under AddressSanitizer to be meaningful).
TEST (BoundedXmlReader, FuzzRegressionCases)
{
    const std::string cases[] = {
        // Lead byte of a four-byte character right before the end of a host-state text.
        std::string ("<?xml version=\"1.0\"?> <KERFMILLFREE a=\"1\"/>\xf4", 44),
        // Two-byte lead that decodes to a blank, then the end: number parsing stepped past it.
        std::string ("<K a=\"\xc9", 8),
        // Unterminated comment holding a truncated character.
        std::string ("<K><!--\xe2\x82", 9),
    };

    for (const auto& text : cases)
    {
        const auto bytes = exactBytes (text);
        EXPECT_EQ (BoundedXmlReader::parse (bytes.data(), bytes.size()), nullptr);
    }
}

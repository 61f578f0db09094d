/*
 * Tests the common look-and-feel and the fonts embedded as binary resources. Raw font bytes are
 * read to check weight classes, and typefaces built from the resources are checked against the
 * word rule of getTypefaceForFont. Text is rendered and its ink compared, with the look-and-feel
 * installed as the process-wide default and after it is removed. Alert windows, popup menu items,
 * bubbles and call-out boxes are drawn into images, and single pixels are compared with expected
 * colours within small tolerances. The fixture installs the look-and-feel in SetUp and removes it
 * in TearDown, so tests that use plain TEST see the framework's default unless they install one
 * themselves.
 */
#include <gtest/gtest.h>
#include "BinaryData.h"
#include "lookandfeel/ZvCLAF_Base.h"
#include "views/AlertMessageWrap.h"
#include "support/EditorTestHelpers.h"

namespace
{
    // The one line of text that every ink measurement draws, so inks of different faces are
    // comparable.
    const juce::String sampleText = "Kerfmill free 1.5  Slice Step 01  Rnd/SetAll";

    /** The OS/2 table's weight class of a TrueType or OpenType file, -1 if it has none. */
    int readWeightClass (const char* data, int numBytes)
    {
        // Font files store their integers big-endian, so every field is read through ByteOrder
        // rather than as a native value.
        const auto* bytes = reinterpret_cast<const juce::uint8*> (data);
        const auto read16 = [bytes] (int at) { return (int) juce::ByteOrder::bigEndianShort (bytes + at); };
        const auto read32 = [bytes] (int at) { return (int) juce::ByteOrder::bigEndianInt (bytes + at); };

        // In the OpenType layout the table directory starts after a 12-byte header, each record is
        // 16 bytes (tag, checksum, offset, length), and usWeightClass sits 4 bytes into the OS/2
        // table.
        constexpr int tableDirectoryStart = 12, tableRecordSize = 16, weightClassOffset = 4;
        // The number of tables is the 16-bit field at byte 4 of the header.
        const int numTables = read16 (4);

        for (int i = 0; i < numTables; ++i)
        {
            // For example, table 2's record starts at 12 + 2 × 16 = 44.
            const int record = tableDirectoryStart + i * tableRecordSize;
            // The loop stops if a record would run past the data, so a truncated directory ends
            // the search with -1 instead of reading beyond numBytes.
            if (record + tableRecordSize > numBytes)
                break;
            // The tag is the record's first four bytes, and the table's offset is at record + 8.
            if (juce::String (reinterpret_cast<const char*> (bytes + record), 4) == "OS/2")
                return read16 (read32 (record + 8) + weightClassOffset);
        }
        // A file with no OS/2 record gives -1, which fails the weight-class comparison in the
        // test.
        return -1;
    }

    juce::String describe (const juce::Typeface::Ptr& face)
    {
        // Family and style together, such as "Saira Bold", so a face with the right family but the
        // wrong style still fails.
        return face->getName() + " " + face->getStyle();
    }

    /** Darkness of black text on white, summed over a band of rows. */
    double inkIn (const juce::Image& image, int top, int bottom)
    {
        // Brightness is 1 for white and 0 for black, so white pixels add nothing and each black
        // pixel adds 1. A 10 × 10 black square adds 100.
        double ink = 0.0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += 1.0 - image.getPixelAt (x, y).getBrightness();
        return ink;
    }

    double inkOf (const juce::Image& image)
    {
        // Ink over every row of the image.
        return inkIn (image, 0, image.getHeight());
    }

    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const juce::String& where)
    {
        // Each channel, alpha included, may differ by at most tolerance. With 2, 0x80 against 0x82
        // passes and 0x80 against 0x83 fails.
        const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
        EXPECT_TRUE (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
                     && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
            << where << ": " << actual.toString() << " instead of " << expected.toString();
    }

    /** One line of black text on white, with the font the caller gives. */
    struct TextLine : public juce::Component
    {
        // A fixed 760 × 60 area, so images of different fonts have the same size and their inks
        // can be compared.
        explicit TextLine (juce::Font f) : font (f) { setSize (760, 60); }
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::white);
            g.setColour (juce::Colours::black);
            g.setFont (font);
            // The text is inset 8 pixels on each side, with no ellipsis, so text wider than the
            // line is cut rather than shortened.
            g.drawText (sampleText, getLocalBounds().reduced (8, 0), juce::Justification::centredLeft, false);
        }
        // The font is stored whole, so a font built from a word and one built from a typeface can
        // be drawn the same way.
        juce::Font font;
    };

    /** The common look-and-feel installed as the process-wide default, as an open editor has it. */
    class CommonLookAndFeel : public ::testing::Test
    {
    protected:
        // Installed as the default look-and-feel, so components and fonts made in the test resolve
        // their faces through it.
        void SetUp() override { ZvCLAF_Base::makeDefault (&lookAndFeel); }
        // TearDown runs before the member is destroyed, so the default is cleared while the object
        // still exists and no later test finds it installed.
        void TearDown() override { ZvCLAF_Base::makeDefault (nullptr); }

        // Owned by the fixture, one instance per test.
        ZvCLAF_Base lookAndFeel;
    };

    // Ordered from lightest to heaviest; the ink test depends on this order, since each weight
    // must out-ink the one before it.
    const char* const sairaWords[] = { "Thin", "Light", "Regular", "Medium", "SemiBold", "Bold", "Black" };
}

//==============================================================================
TEST (EmbeddedFonts, EachResourceIsItsNamedFaceAndWeight)
{
    // Each case pairs a resource with the face name its typeface must report and the weight class
    // stored in its bytes.
    struct Case { const char* data; int numBytes; const char* face; int weightClass; };
    const Case cases[] = {
        { BinaryData::temp_binary_data_22, BinaryData::temp_binary_data_22Size, "Saira Thin", 250 },
        { BinaryData::temp_binary_data_18, BinaryData::temp_binary_data_18Size, "Saira Light", 300 },
        { BinaryData::temp_binary_data_20, BinaryData::temp_binary_data_20Size, "Saira Regular", 400 },
        { BinaryData::temp_binary_data_19, BinaryData::temp_binary_data_19Size, "Saira Medium", 500 },
        { BinaryData::temp_binary_data_21, BinaryData::temp_binary_data_21Size, "Saira SemiBold", 600 },
        { BinaryData::temp_binary_data_15, BinaryData::temp_binary_data_15Size, "Saira Bold", 700 },
        { BinaryData::temp_binary_data_14, BinaryData::temp_binary_data_14Size, "Saira Black", 900 },
        { BinaryData::temp_binary_data_23, BinaryData::temp_binary_data_23Size, "Kaushan Script Regular", 400 },
    };

    for (const auto& c : cases)
    {
        // The weight class is read from the raw bytes, independently of any typeface the framework
        // builds.
        EXPECT_EQ (readWeightClass (c.data, c.numBytes), c.weightClass) << c.face;

        // Builds a typeface straight from the resource's memory, not through any look-and-feel.
        auto face = juce::Typeface::createSystemTypefaceFor (c.data, (size_t) c.numBytes);
        EXPECT_EQ (describe (face), c.face);

        // A face FreeType could not read has no outlines; the real one draws every letter.
        juce::Path outline;
        // 'K' is drawn by every face in the table; an empty outline would mean the bytes were not
        // read as a font.
        EXPECT_TRUE (face->getOutlineForGlyph ((int) 'K', outline) && ! outline.isEmpty()) << c.face;
    }
}

// Only the exact, case-sensitive words map to their faces. Other spellings, a trailing space, the
// family name, the empty name and the framework's default names all fall back to Saira Medium.
TEST (EmbeddedFonts, TypefaceRuleMapsOnlyTheEightExactWords)
{
    struct Case { juce::String name; const char* face; };
    const Case cases[] = {
        { "Thin", "Saira Thin" },
        { "Light", "Saira Light" },
        { "Regular", "Saira Regular" },
        { "Medium", "Saira Medium" },
        { "SemiBold", "Saira SemiBold" },
        { "Bold", "Saira Bold" },
        { "Black", "Saira Black" },
        { "Euro", "Kaushan Script Regular" },
        { "euro", "Saira Medium" },
        { "EURO", "Saira Medium" },
        { "bold", "Saira Medium" },
        { "Bold ", "Saira Medium" },
        { "Saira", "Saira Medium" },
        { "DejaVu Sans", "Saira Medium" },
        { "", "Saira Medium" },
        { juce::Font::getDefaultSansSerifFontName(), "Saira Medium" },
        { juce::Font::getDefaultSerifFontName(), "Saira Medium" },
    };

    ZvCLAF_Base lookAndFeel;

    // Every name is tried with plain, bold and italic flags, so the style flags never choose the
    // face; only the name does.
    for (const auto& c : cases)
        for (const int style : { (int) juce::Font::plain, (int) juce::Font::bold, (int) juce::Font::italic })
            EXPECT_EQ (describe (lookAndFeel.getTypefaceForFont (juce::Font (c.name, 12.0f, style))), c.face)
                << "name \"" << c.name << "\", style flags " << style;
}

TEST_F (CommonLookAndFeel, TextInEachTypefaceWordIsDrawnInItsEmbeddedFace)
{
    // The whole sheet as people look at it: each word's face drawn through the default
    // look-and-feel, the way every component of the editor draws its text.
    struct Sheet : public juce::Component
    {
        // Nine rows: the eight words and one row in a plain font.
        const int rowHeight = 56;
        Sheet() { setSize (900, rowHeight * 9); }
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::white);
            g.setColour (juce::Colours::black);
            int y = 0;
            for (const auto* word : { "Thin", "Light", "Regular", "Medium", "SemiBold", "Bold", "Black", "Euro" })
            {
                // Each row uses the font that getFont makes from the word, so the sheet shows what
                // the word rule resolves to.
                g.setFont (ZvCLAF_Base::getFont (word, 34.0f));
                g.drawText (juce::String (word) + "   " + sampleText, 8, y, getWidth() - 16, rowHeight,
                            juce::Justification::centredLeft, false);
                y += rowHeight;
            }
            // The plain Font(34) row shows the face a font with no word resolves to under the
            // installed default.
            g.setFont (juce::Font (34.0f));
            g.drawText ("plain Font(34)   " + sampleText, 8, y, getWidth() - 16, rowHeight,
                        juce::Justification::centredLeft, false);
        }
    } sheet;
    // The sheet is kept as a snapshot named "embedded-fonts"; nothing in it is asserted.
    kerfmill::test::saveSnapshot (sheet, "embedded-fonts");

    // Each word drawn through a component puts down the ink of its own embedded face, and
    // Saira's weights grow heavier from Thin to Black.
    double previousInk = 0.0;
    for (const auto* word : sairaWords)
    {
        // The same word reached in two ways: through getFont's word and through a typeface built
        // directly from the embedded resource.
        TextLine viaWord (ZvCLAF_Base::getFont (word, 34.0f));
        TextLine viaFace (juce::Font (ZvCLAF_Base::createEmbeddedTypeface (word)).withHeight (34.0f));
        const auto ink = inkOf (kerfmill::test::renderComponent (viaWord));
        // The two inks may differ by at most 1 %, so a fallback face under the word would show up
        // as a larger difference.
        EXPECT_NEAR (ink, inkOf (kerfmill::test::renderComponent (viaFace)), ink * 0.01) << word;
        // Each weight must draw at least 5 % more ink than the one before. Thin is compared with 0
        // and so passes on any ink.
        EXPECT_GT (ink, previousInk * 1.05) << word;
        previousInk = ink;
    }

    // "Euro" is checked against resource 23 itself, the face the weight-class test named Kaushan
    // Script Regular.
    TextLine brush (ZvCLAF_Base::getFont ("Euro", 34.0f));
    TextLine brushFace (juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::temp_binary_data_23,
                                                                              (size_t) BinaryData::temp_binary_data_23Size))
                            .withHeight (34.0f));
    const auto brushInk = inkOf (kerfmill::test::renderComponent (brush));
    EXPECT_NEAR (brushInk, inkOf (kerfmill::test::renderComponent (brushFace)), brushInk * 0.01);
}

TEST (EmbeddedFonts, FacesFollowTheDefaultLookAndFeelAcrossInstallAndRemoval)
{
    // Starts with no default look-and-feel, whatever an earlier test left installed.
    ZvCLAF_Base::makeDefault (nullptr);

    // Under the framework's look-and-feel: these fill its typeface cache, the face of the plain
    // default font and its glyph cache with system faces.
    const auto boldSystemInk = inkOf (kerfmill::test::renderComponent (*std::make_unique<TextLine> (ZvCLAF_Base::getFont ("Bold", 34.0f))));
    // Under the framework's default, the bold face name resolves to a non-Saira face.
    EXPECT_FALSE (describe (juce::Font (ZvCLAF_Base::boldFace, 20.0f, juce::Font::bold).getTypefacePtr()).startsWith ("Saira"));
    EXPECT_FALSE (describe (juce::Font().getTypefacePtr()).startsWith ("Saira"));

    {
        // The first editor installs its look-and-feel, and a second one installs another.
        ZvCLAF_Base first, second;
        for (auto* installed : { &first, &second })
        {
            // Each install must take effect at once, even though the framework already resolved
            // and cached the same fonts to system faces above.
            ZvCLAF_Base::makeDefault (installed);

            EXPECT_EQ (describe (juce::Font (ZvCLAF_Base::boldFace, 20.0f, juce::Font::bold).getTypefacePtr()), "Saira Bold");
            EXPECT_EQ (describe (juce::Font().getTypefacePtr()), "Saira Medium");
            // A font given only a height resolves to Saira Medium too, like the
            // default-constructed font.
            EXPECT_EQ (describe (juce::Font (17.0f).getTypefacePtr()), "Saira Medium");

            const auto boldInk = inkOf (kerfmill::test::renderComponent (*std::make_unique<TextLine> (ZvCLAF_Base::getFont ("Bold", 34.0f))));
            TextLine reference (juce::Font (ZvCLAF_Base::createEmbeddedTypeface ("Bold")).withHeight (34.0f));
            // Bold text must match the embedded Bold within 1 % of its ink, and must differ from
            // the system ink by more than 5 %, so a cached system face would fail here.
            EXPECT_NEAR (boldInk, inkOf (kerfmill::test::renderComponent (reference)), boldInk * 0.01);
            EXPECT_GT (std::abs (boldInk - boldSystemInk), boldInk * 0.05);
        }

        // The last editor gone, the framework's own faces come back.
        ZvCLAF_Base::makeDefault (nullptr);
    }

    // With the default cleared, fonts made afterwards must again resolve to non-Saira faces.
    EXPECT_FALSE (describe (juce::Font (ZvCLAF_Base::boldFace, 20.0f, juce::Font::bold).getTypefacePtr()).startsWith ("Saira"));
    EXPECT_FALSE (describe (juce::Font().getTypefacePtr()).startsWith ("Saira"));
}

//==============================================================================
TEST_F (CommonLookAndFeel, FontsOfAlertsMenusAndSliderPopups)
{
    juce::Slider slider;
    slider.setSize (120, 50);

    // Each case gives the typeface name the look-and-feel sets, whether it is bold, and its
    // height.
    struct Case { const char* what; juce::Font font; const char* name; bool bold; float height; };
    const Case cases[] = {
        { "alert title", lookAndFeel.getAlertWindowTitleFont(), "Medium", true, 16.24f },
        { "alert window", lookAndFeel.getAlertWindowFont(), "Medium", true, 16.24f },
        { "popup menu", lookAndFeel.getPopupMenuFont(), "<Sans-Serif>", false, 17.0f },
        { "slider popup", lookAndFeel.getSliderPopupFont (slider), "Bold", true, 14.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefaceName(), c.name) << c.what;
        EXPECT_EQ (c.font.isBold(), c.bold) << c.what;
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
    }

    const auto message = lookAndFeel.getAlertWindowMessageFont();
    EXPECT_EQ (message.getTypefaceName(), "Medium");
    EXPECT_TRUE (message.isBold());
    // The message font is checked in points, not in the height units used above, with a tolerance
    // of 0.001.
    EXPECT_NEAR (message.getHeightInPoints(), 15.96f, 0.001f);
}

TEST_F (CommonLookAndFeel, AlertButtonsReturnValuesAndShortcutKeys)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);
    // A key press of a plain letter with no modifiers, as the shortcuts are registered.
    const auto letter = [] (char c) { return juce::KeyPress ((int) c, 0, 0); };

    // For each button: the value it returns, keys that must trigger it, and keys that must not.
    struct Button { int returnValue; std::vector<juce::KeyPress> keys, notKeys; };
    struct Case { const char* b1; const char* b2; const char* b3; int numButtons; std::vector<Button> buttons; };
    // A single button takes both Escape and Return. With two, the first returns 1 with Return and
    // its lower-case initial, and the second returns 0 with Escape. The initial goes to the first
    // button only, so "skip" gets no 's'. With three, Return and Escape leave the first two, and
    // Cancel gets Escape but no 'c'. Counts of 0 or 4 give no buttons.
    const Case cases[] = {
        { "OK", "", "", 1, { { 0, { escape, enter }, { letter ('o') } } } },
        { "yes", "no", "", 2, { { 1, { enter, letter ('y') }, { escape } }, { 0, { escape, letter ('n') }, { enter } } } },
        { "Save", "skip", "", 2, { { 1, { enter, letter ('s') }, {} }, { 0, { escape }, { letter ('s') } } } },
        { "save", "Skip", "", 2, { { 1, { enter, letter ('s') }, {} }, { 0, { escape }, { letter ('s') } } } },
        { "Save", "Discard", "Cancel", 3, { { 1, { letter ('s') }, { enter, escape } },
                                            { 2, { letter ('d') }, { enter, escape } },
                                            { 0, { escape }, { letter ('c') } } } },
        { "a", "b", "c", 0, {} },
        { "a", "b", "c", 4, {} },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::AlertWindow> window (lookAndFeel.createAlertWindow ("Title", "Message", c.b1, c.b2, c.b3,
                                                                                 juce::MessageBoxIconType::NoIcon,
                                                                                 c.numButtons, nullptr));
        // The window's buttons in the order of their texts.
        std::vector<juce::TextButton*> buttons;
        // Buttons are collected in the order of their texts, so the i-th found is compared with
        // the i-th expected case.
        for (const auto* text : { c.b1, c.b2, c.b3 })
            for (auto* child : window->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                    buttons.push_back (button);

        // A wrong number of buttons stops the test, because the loop below indexes both vectors by
        // the same i.
        ASSERT_EQ (buttons.size(), c.buttons.size()) << c.b1 << " with " << c.numButtons << " buttons";
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            const auto where = juce::String (c.b1) + "/" + c.b2 + " button " + juce::String ((int) i + 1);
            EXPECT_EQ (buttons[i]->getCommandID(), c.buttons[i].returnValue) << where;
            for (const auto& key : c.buttons[i].keys)
                EXPECT_TRUE (buttons[i]->isRegisteredForShortcut (key)) << where << " " << key.getTextDescription();
            for (const auto& key : c.buttons[i].notKeys)
                EXPECT_FALSE (buttons[i]->isRegisteredForShortcut (key)) << where << " " << key.getTextDescription();
        }
    }
}

TEST_F (CommonLookAndFeel, AlertBoxDrawsTheGradientItsIconAndUnfilledButtons)
{
    // The gradient runs to 1.2 times the width, truncated to an integer. For a width of 400 it
    // ends at 480, so the rightmost pixel, 399, is 399 / 480 of the way.
    const auto gradientAt = [] (int x, int width)
    {
        const auto end = (float) (int) (1.2f * (float) width);
        return juce::Colour (0xff141e30).interpolatedWith (juce::Colour (0xff243b55), (float) x / end);
    };

    struct Case { juce::MessageBoxIconType icon; const char* name; juce::uint32 tint; };
    // Tints are ARGB with partial alpha, and each is blended over the gradient to give the
    // expected icon colour.
    const Case cases[] = {
        { juce::MessageBoxIconType::NoIcon, "none", 0 },
        { juce::MessageBoxIconType::WarningIcon, "warning", 0x55ff5555 },
        { juce::MessageBoxIconType::InfoIcon, "info", 0x605555ff },
        { juce::MessageBoxIconType::QuestionIcon, "question", 0x40b69900 },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::AlertWindow> window (lookAndFeel.createAlertWindow ("Preset folder not found",
                                                                                 "The folder was moved or deleted.",
                                                                                 "OK", "Cancel", "", c.icon, 2, nullptr));
        const auto image = kerfmill::test::saveSnapshot (*window, juce::String ("alert-") + c.name);
        const int w = image.getWidth(), h = image.getHeight();

        // The lower corners hold the gradient's ends (the right one 1/1.2 of its way).
        expectColourNear (image.getPixelAt (w - 1, h - 2), gradientAt (w - 1, w), 2, "right edge");
        // The lower-left pixel is checked only without an icon, since an icon's square may cover
        // it.
        if (c.tint == 0)
            expectColourNear (image.getPixelAt (1, h - 2), gradientAt (1, w), 2, "left edge");

        // The icon sits in a square hanging off the top-left corner; a point inside every icon
        // shape, clear of its character, shows the icon's colour over the gradient.
        const int s = juce::jmin (130, h + 20);
        const int x = s / 5, y = (4 * s) / 5;
        const auto background = gradientAt (x, w);
        expectColourNear (image.getPixelAt (x, y), c.tint == 0 ? background : background.overlaidWith (juce::Colour (c.tint)),
                          3, juce::String ("icon ") + c.name);

        // The buttons have no fill of their own: inside a button, beside its text, the
        // gradient shows.
        for (auto* child : window->getChildren())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
            {
                // The probe is 4 pixels in from the button's left edge at half its height, clear
                // of centred text, where an unfilled button shows the gradient.
                const auto inside = button->getBounds().getTopLeft() + juce::Point<int> (4, button->getHeight() / 2);
                expectColourNear (image.getPixelAt (inside.x, inside.y), gradientAt (inside.x, w), 3,
                                  "inside button " + button->getButtonText());
            }
        }
    }
}

TEST_F (CommonLookAndFeel, AlertMessagesBreakOnlyWordsWiderThanALineAndPathsAfterTheirSeparators)
{
    const auto font = lookAndFeel.getAlertWindowMessageFont();
    // The message is broken for a 300-pixel line.
    constexpr float lineWidth = 300.0f;
    // Glyph positions and a whole line's width may differ by kerning.
    constexpr float kerningAllowance = 1.0f;

    // A path of 30 "Presets/" parts is far wider than one line, so it must be broken, and only
    // after its separators.
    const auto path = "/home/user/" + juce::String::repeatedString ("Presets/", 30) + "kick.zip";
    const auto run = juce::String::repeatedString ("x", 200);
    // The message holds a short line, a long path, a 200-letter word and a blank line, covering
    // each kind of break.
    const auto message = "Short words stay\n" + path + " and " + run + "\n\nas they were.";
    const auto lines = juce::StringArray::fromLines (AlertMessageWrap::breakLongWords (message, font, lineWidth));

    // Nothing is lost or added but line breaks; short words keep their lines.
    EXPECT_EQ (lines.joinIntoString ("").removeCharacters ("\n"), message.removeCharacters ("\n"));
    EXPECT_EQ (lines[0], "Short words stay");
    EXPECT_EQ (lines[lines.size() - 1], "as they were.");

    int pathLines = 0, runLines = 0;
    for (const auto& line : lines)
    {
        // Every line a long word became fits; the path's lines end after a separator.
        EXPECT_LE (font.getStringWidthFloat (line.upToFirstOccurrenceOf (" ", false, false)), lineWidth + kerningAllowance) << line;
        // The path's last line, the one with "kick.zip", is left out, since it need not end at a
        // separator.
        if (line.contains ("Presets/") && ! line.contains ("kick.zip"))
        {
            ++pathLines;
            EXPECT_TRUE (line.endsWithChar ('/')) << line;
        }
        if (line.startsWithChar ('x'))
            ++runLines;
    }
    // At least two lines each, so both the path and the run of x's really were broken.
    EXPECT_GE (pathLines, 2);
    EXPECT_GE (runLines, 2);
}

//==============================================================================
TEST_F (CommonLookAndFeel, IdealPopupMenuItemSizes)
{
    // Widths of text items: PopupMenuItemsAreWideEnoughForTheirTextAsDrawn.
    constexpr int anyWidth = -1;
    // Each case gives text, whether it is a separator, the standard height passed in, and the
    // expected width (or any) and height.
    struct Case { const char* text; bool isSeparator; int standardHeight; int width; int height; };
    // A standard height of 0 or below gives text items 22, a positive one is kept (24, 30), an
    // empty item of 30 is 60 wide, and a separator is 50 wide and 10 or 2 high.
    const Case cases[] = {
        { "Load Preset", false, 0, anyWidth, 22 },
        { "Load Preset", false, -3, anyWidth, 22 },
        { "Load Preset", false, 24, anyWidth, 24 },
        { "", false, 30, 60, 30 },
        { "", true, 0, 50, 10 },
        { "", true, 25, 50, 2 },
    };

    for (const auto& c : cases)
    {
        int width = -1, height = -1;
        // Both outputs start at -1, so an output the method never sets would fail the comparison.
        lookAndFeel.getIdealPopupMenuItemSize (c.text, c.isSeparator, c.standardHeight, width, height);
        if (c.width != anyWidth)
            EXPECT_EQ (width, c.width) << c.text << " separator " << c.isSeparator << " standard " << c.standardHeight;
        EXPECT_EQ (height, c.height) << c.text << " separator " << c.isSeparator << " standard " << c.standardHeight;
    }
}

TEST_F (CommonLookAndFeel, PopupMenuItemsAreWideEnoughForTheirTextAsDrawn)
{
    // An item drawn at its ideal size shows its text exactly as an item with room to spare does:
    // not squeezed, not cut, and clear of the sub-menu arrow. Standard heights of the menus at
    // 50 %, 100 % and 200 % (the snapshot copy menu's 11, 23 and 47) and of none given.
    const auto draw = [this] (const juce::String& text, int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        const auto white = juce::Colours::white;
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, height }, false, true, false, false, true, text, {}, nullptr, &white);
        return image;
    };
    // A column counts as inked if any of its pixels has alpha above zero.
    const auto hasInk = [] (const juce::Image& image, int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
        return false;
    };

    for (const juce::String text : { "Copy pattern 16 & paste it to", "Pattern 24", "Use Corner Resizer" })
    {
        for (const int standardHeight : { 0, 11, 17, 23, 47 })
        {
            SCOPED_TRACE (text + " at standard height " + juce::String (standardHeight));
            int width = 0, height = 0;
            lookAndFeel.getIdealPopupMenuItemSize (text, false, standardHeight, width, height);

            // Three times as wide: the arrow sits beyond twice the width, the text well before.
            const auto roomy = draw (text, 3 * width, height);
            // The text's extent is searched only within twice the ideal width, so the arrow drawn
            // beyond it is never taken for text.
            int roomyLeft = 0, textRight = 2 * width - 1;
            while (roomyLeft < textRight && ! hasInk (roomy, roomyLeft))
                ++roomyLeft;
            while (textRight > roomyLeft && ! hasInk (roomy, textRight))
                --textRight;
            // The text must leave at least one inked column apart from its first, or nothing was
            // drawn.
            ASSERT_GT (textRight, roomyLeft);

            // A narrow item's margin is narrower: compare from the first inked column on.
            const auto ideal = draw (text, width, height);
            int idealLeft = 0;
            while (idealLeft < width && ! hasInk (ideal, idealLeft))
                ++idealLeft;
            const auto textWidth = textRight - roomyLeft + 1;
            // The ideal-width item must hold the whole width of the text after its own left
            // margin.
            ASSERT_LE (idealLeft + textWidth, width);

            int differing = 0;
            for (int x = 0; x < textWidth; ++x)
                for (int y = 0; y < height; ++y)
                    differing += ideal.getPixelAt (idealLeft + x, y) != roomy.getPixelAt (roomyLeft + x, y) ? 1 : 0;
            // The text's columns in the two images must match pixel for pixel, so the ideal width
            // neither squeezes nor cuts the text.
            EXPECT_EQ (differing, 0);
        }
    }
}

TEST_F (CommonLookAndFeel, PopupMenuBackgroundSeparatorAndHighlightTakeTheDefaultsColours)
{
    // A menu drawn by a look-and-feel of its own, whose colours must not reach these parts.
    ZvCLAF_Base menuLookAndFeel;
    // Every menu colour of this separate look-and-feel is set to one colour, so any use of it
    // shows up in the pixels.
    for (const auto id : { juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                           juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::highlightedTextColourId })
        menuLookAndFeel.setColour (id, juce::Colour (0xffff00ff));

    // Expected colours are taken from the fixture's default look-and-feel, not from the one
    // drawing.
    const auto defaultColour = [this] (int id) { return lookAndFeel.findColour (id); };

    const auto draw = [&menuLookAndFeel] (int width, int height, const std::function<void (juce::Graphics&)>& paint)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    };

    const auto background = draw (40, 30, [&] (juce::Graphics& g) { menuLookAndFeel.drawPopupMenuBackground (g, 40, 30); });
    for (const auto corner : { juce::Point<int> (0, 0), juce::Point<int> (39, 29) })
        expectColourNear (background.getPixelAt (corner.x, corner.y), defaultColour (juce::PopupMenu::backgroundColourId), 0, "background");

    // A separator of height 8 is one line 4 pixels below the item's top, 5 pixels in from each side.
    const auto separator = draw (100, 8, [&] (juce::Graphics& g)
    {
        menuLookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, 8 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });
    // The separator line is the default text colour at alpha 0x4c.
    const auto lineColour = defaultColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c);
    for (int y = 0; y < 8; ++y)
    {
        // Only row 4 holds the line, and every other row of the 8-pixel item stays transparent.
        expectColourNear (separator.getPixelAt (50, y), y == 4 ? lineColour : juce::Colours::transparentBlack, 1,
                          "separator row " + juce::String (y));
    }
    // Columns 5 to 94 are inked and 4 and 95 are not: 5 pixels clear on each side of the 100-pixel
    // item.
    EXPECT_EQ (separator.getPixelAt (4, 4).getAlpha(), 0);
    EXPECT_GT (separator.getPixelAt (5, 4).getAlpha(), 0);
    EXPECT_GT (separator.getPixelAt (94, 4).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (95, 4).getAlpha(), 0);

    // Only an active item gets the highlight fill, inside its one-pixel border.
    for (const bool active : { true, false })
    {
        const auto item = draw (120, 24, [&] (juce::Graphics& g)
        {
            // Drawn highlighted, and active or not, with the text "Save".
            menuLookAndFeel.drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, active, true, false, false,
                                               "Save", {}, nullptr, nullptr);
        });
        // The corner pixel stays transparent, left for the border.
        EXPECT_EQ (item.getPixelAt (0, 0).getAlpha(), 0);
        // Just inside the right and top edges: an active item shows the default highlight colour
        // exactly, and an inactive one stays transparent though highlighted.
        expectColourNear (item.getPixelAt (118, 1),
                          active ? defaultColour (juce::PopupMenu::highlightedBackgroundColourId) : juce::Colours::transparentBlack,
                          0, active ? "highlighted" : "highlighted but inactive");
    }
}

TEST_F (CommonLookAndFeel, BubbleIsASquareRectangleWithoutArrow)
{
    struct Bubble : public juce::BubbleComponent
    {
        // An empty bubble: only the look-and-feel's outline and body are drawn.
        void getContentSize (int& w, int& h) override { w = h = 0; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff00ff00));
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffff0000));

    // Tips below, left of and inside the rectangle; none may change the shape that is drawn.
    for (const auto tip : { juce::Point<float> (60.0f, 95.0f), juce::Point<float> (5.0f, 30.0f), juce::Point<float> (60.0f, 30.0f) })
    {
        juce::Image image (juce::Image::ARGB, 120, 100, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawBubble (g, bubble, tip, { 10.0f, 10.0f, 100.0f, 40.0f });
        }
        const auto where = "tip at " + tip.toString();
        // Outline colour at both far corners of the 100 × 40 rectangle at (10, 10) shows square
        // corners.
        expectColourNear (image.getPixelAt (10, 10), juce::Colour (0xffff0000), 8, "top-left corner, " + where);
        expectColourNear (image.getPixelAt (109, 49), juce::Colour (0xffff0000), 8, "bottom-right corner, " + where);
        expectColourNear (image.getPixelAt (60, 30), juce::Colour (0xff00ff00), 0, "body, " + where);
        // Pixels below the rectangle and at the left tip stay transparent, so no arrow reaches
        // toward the tip.
        EXPECT_EQ (image.getPixelAt (60, 70).getAlpha(), 0) << where;
        EXPECT_EQ (image.getPixelAt (5, 30).getAlpha(), 0) << where;
    }
}

TEST_F (CommonLookAndFeel, CallOutBackgroundShadowIsRenderedOnceAndReused)
{
    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (120, 60);
    // The box's content is 120 × 60, set in a 400 × 300 parent and pointing at a 40 × 20 area.
    juce::CallOutBox box (content, { 180, 20, 40, 20 }, &parent);
    box.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff00ff00));
    box.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffff0000));

    const auto bounds = box.getLocalBounds().toFloat();
    ASSERT_FALSE (bounds.isEmpty());
    juce::Path outline;
    // The outline is the box's bounds inset 20 pixels, leaving room around it for the shadow.
    outline.addRectangle (bounds.reduced (20.0f));

    // The shadow image starts empty; the first draw must render it into this image.
    juce::Image shadow;
    juce::Image image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawCallOutBoxBackground (box, g, outline, shadow);
    }
    ASSERT_TRUE (shadow.isValid());
    // The rendered shadow covers exactly the box's local bounds.
    EXPECT_EQ (shadow.getBounds(), box.getLocalBounds());

    // The outline's bottom edge is 20 pixels above the box's bottom, where the probes below look.
    const int cx = box.getWidth() / 2, bottom = box.getHeight() - 20;
    expectColourNear (image.getPixelAt (cx, box.getHeight() / 2), juce::Colour (0xff00ff00), 0, "fill");
    expectColourNear (image.getPixelAt (cx, bottom), juce::Colour (0xffff0000), 8, "outline");
    // Four pixels below the outline the shadow is black, with alpha above 0x20.
    EXPECT_GT (image.getPixelAt (cx, bottom + 4).getAlpha(), 0x20) << "shadow below the box";
    EXPECT_EQ (image.getPixelAt (cx, bottom + 4).getBrightness(), 0.0f);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);

    // A shadow already rendered is drawn as it is, not rendered again.
    shadow.clear (shadow.getBounds(), juce::Colour (0xff0000ff));
    juce::Image again (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g (again);
        lookAndFeel.drawCallOutBoxBackground (box, g, outline, shadow);
    }
    // The corner, clear in the first image, now shows the blue, so the stored shadow image was
    // drawn as it was.
    expectColourNear (again.getPixelAt (1, 1), juce::Colour (0xff0000ff), 0, "reused shadow");
}

/*
 * Tests for the sequencer strip's look-and-feel classes, checked through rendered pixels rather
 * than through calls. They cover the number-box slider's value text, shape icon and corner
 * brackets, four button looks' face colours under press, toggle and hover, and how the direction
 * and tool buttons draw their text. The fixture installs a common base look as the default before
 * each test and clears it afterwards. Static helpers paint a button background into an offscreen
 * image and count pixels near a colour or lighter than a background. Whole sliders are drawn
 * through the shared test helpers.
 */
#include <gtest/gtest.h>
#include "lookandfeel/ZvButtonFaces.h"
#include "lookandfeel/ZvCLAF_ArrangerOpenButton.h"
#include "lookandfeel/ZvCLAF_FlatButton2.h"
#include "lookandfeel/ZvCLAF_MonoButton.h"
#include "lookandfeel/ZvCLAF_NumbBoxSlider.h"
#include "lookandfeel/ZvCLAF_RndRstButton.h"
#include "lookandfeel/ZvCLAF_SeqDirButton.h"
#include "support/EditorTestHelpers.h"

using namespace kerfmill::test;

namespace
{
    // Off and on fills and text colours, far enough apart that one sampled pixel tells which of
    // them a look used.
    constexpr juce::uint32 offColour = 0xff909090;
    constexpr juce::uint32 onColour = 0xff423f3f;
    constexpr juce::uint32 textOff = 0xffe1e1d6;
    constexpr juce::uint32 textOn = 0xff101010;

    /** Renders with the common look-and-feel as the default, as inside the editor. */
    class SeqStripLookAndFeelTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ZvCLAF_Base::makeDefault (&base); }
        // Cleared before the fixture member `base` is destroyed, so no later rendering goes
        // through a look that no longer exists.
        void TearDown() override { ZvCLAF_Base::makeDefault (nullptr); }

        // Sets all four colour ids, so each expected face or text colour in the tests below comes
        // from the button and not from a look's defaults.
        static void colourButton (juce::TextButton& button)
        {
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (offColour));
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (onColour));
            button.setColour (juce::TextButton::textColourOffId, juce::Colour (textOff));
            button.setColour (juce::TextButton::textColourOnId, juce::Colour (textOn));
        }

        /** The button's background as `look` draws it, with the given flags. */
        static juce::Image drawBackground (juce::LookAndFeel& look, juce::TextButton& button, bool highlighted, bool down)
        {
            // Cleared to transparent, so pixels the look leaves unpainted have alpha 0 and never
            // pass countPixelsNear's opacity test.
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            juce::Graphics g (image);
            // Red is passed as the background colour, so a red pixel where a button colour is
            // expected means the look drew this argument instead of the button's own colours.
            look.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
            return image;
        }

        static int countPixelsNear (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area)
        {
            int count = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    // Manhattan distance over the three channels, below 30, on a mostly opaque
                    // pixel. For example (0x92,0x90,0x8e) against offColour gives 2+0+2 = 4 and
                    // counts, while faint antialiased edges with alpha at or below 0xc0 do not.
                    if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                            + std::abs (p.getBlue() - colour.getBlue()) < 30 && p.getAlpha() > 0xc0)
                        ++count;
                }
            return count;
        }

        /** Pixels clearly lighter than `background` (light ink, antialiased edges included). */
        static int countLighterPixels (const juce::Image& image, juce::Colour background, juce::Rectangle<int> area)
        {
            int count = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (image.getPixelAt (x, y).getBrightness() > background.getBrightness() + 0.1f)
                        ++count;
            return count;
        }

        // The look made default in SetUp; it lives exactly as long as the fixture.
        ZvCLAF_Base base;
    };
}

//==============================================================================
TEST_F (SeqStripLookAndFeelTest, NumberBoxTextFollowsTheSliderName)
{
    struct Case { const char* name; double value; const char* text; float pointPerHeight; };
    // Slice maps value to round(value * 35), shown one higher. 16/35 gives 16, shown as "Slice
    // 17", and 0.5 gives 17.5, which rounds to 18 and shows "Slice 19". Index 32 reads "Random",
    // 34 reads "Table 2" and 35 reads dashes. Values outside 0..1 are clamped, so -0.3 and 1.7
    // behave like 0 and 1.
    const Case cases[] = {
        { "OnOff", 0.5, "Off", 0.65f },
        { "OnOff", 0.51, "On", 0.65f },
        { "Reverse", 0.5, " RevOff", 0.65f },
        { "Reverse", 1.0, "Rev On", 0.65f },
        { "Slice", 0.0, "Slice 1", 0.65f },
        { "Slice", 16.0 / 35.0, "Slice 17", 0.65f },
        { "Slice", 0.5, "Slice 19", 0.65f }, // 17.5 goes up
        { "Slice", 32.0 / 35.0, "Random", 0.65f },
        { "Slice", 34.0 / 35.0, "Table 2", 0.65f },
        { "Slice", 1.0, "-------", 0.65f },
        { "Slice", -0.3, "Slice 1", 0.65f },
        { "Slice", 1.7, "-------", 0.65f },
        { "Division", 0.0, "O", 0.65f },
        { "Division", 1.0, "XXO", 0.65f },
        { "Pitch", 0.0, "-48st", 0.65f },
        { "Pitch", 0.5, "0st", 0.65f },
        { "Pitch", 1.0, "48st", 0.65f },
        { "Acc", 0.0, "Acc 000%", 0.55f },
        { "Groove", 0.5, "Groove 050%", 0.55f },
        { "RndRange", 0.05, "Range 005%", 0.65f },
        { "RndRange", 1.0, "Range 100%", 0.65f },
        { "Shuffle", 0.0, "Shuffle 0%", 0.65f },
        { "Shuffle", 0.5, "Shuffle 50%", 0.65f },
        { "LFO Rate", 0.0, "0.01Hz", 0.6f },
        { "LFO Rate", 1.0, "20Hz", 0.6f },
        { "Smth", 0.42, "Smth 42%", 0.6f },
        // Just below a whole number: the floored formats round in single precision first.
        { "Percent", 0.29, "29%", 0.65f },
        { "Prob", 0.29, "28%", 0.65f },
        { "GrvRange", 0.5, "50%", 0.65f },
        { "Attack", 0.3, "30", 0.65f },
        { "Gate", 0.75, "75", 0.65f },
        { "Level", 0.25, "50", 0.65f },
        { "Level", 1.0, "200", 0.65f },
        { "", 0.7, "", 0.65f },
        { "----", 0.7, "----", 0.65f },
        { "shuffle", 0.5, "shuffle", 0.65f }, // names compare case-sensitively
    };

    ZvCLAF_NumbBoxSlider look;
    for (const auto& c : cases)
    {
        // The result carries the text, its point size as a fraction of the box height, and a shape
        // icon index, with -1 meaning no icon.
        const auto shown = look.getValueText (c.name, c.value);
        EXPECT_EQ (shown.text, juce::String (c.text)) << c.name << " " << c.value;
        EXPECT_FLOAT_EQ (shown.pointPerHeight, c.pointPerHeight) << c.name;
        // No name other than "Shape" produces an icon, including the empty name and unknown names.
        EXPECT_EQ (shown.shapeIcon, -1) << c.name;
    }

    // Shape uses the same rounding as Slice but without the offset: 0.5 * 35 = 17.5 gives 18, and
    // 1.0 gives 35. The text is left empty.
    EXPECT_EQ (look.getValueText ("Shape", 0.5).shapeIcon, 18);
    EXPECT_EQ (look.getValueText ("Shape", 1.0).shapeIcon, 35);
    EXPECT_TRUE (look.getValueText ("Shape", 0.5).text.isEmpty());
}

TEST_F (SeqStripLookAndFeelTest, NumberBoxBracketsAreAsThickAsItsHeightAllows)
{
    constexpr juce::uint32 box = 0xffe1e1d6, brackets = 0xffff0000;
    // The strokes lie on the edges, so half of each shows: a tenth of the height, kept within
    // 1.0 (half a pixel) and 5.0 (two and a half).
    struct Case { int height; int lastFullPixel; int firstBoxPixel; };
    // The stroke width is a tenth of the height, clamped to 1..5, and half of it shows. Height 10
    // gives 0.5 pixel, so no pixel is fully covered and the box starts at 1. Height 20 gives one
    // full pixel. Heights 60 and 200 are both clamped to 5, showing 2.5 pixels: 0 and 1 are full,
    // 2 is blended, and the box starts at 3.
    const Case cases[] = { { 10, -1, 1 }, { 20, 0, 1 }, { 60, 1, 3 }, { 200, 1, 3 } };

    ZvCLAF_NumbBoxSlider look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&look);
        slider.setColour (juce::Slider::backgroundColourId, juce::Colour (box));
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (brackets));
        slider.setSize (300, c.height);

        const auto image = renderComponent (slider);
        // A row 15% down the slider, which falls on the top corner's vertical arm at every height
        // tested.
        const auto armMiddle = (int) (0.15f * (float) c.height);
        for (int x = 0; x <= c.lastFullPixel; ++x)
            EXPECT_EQ (image.getPixelAt (x, armMiddle), juce::Colour (brackets)) << x;
        // The blended pixel is checked only where one lies between the full pixels and the box.
        // That holds for heights 10, 60 and 200, but not for 20.
        if (c.firstBoxPixel > c.lastFullPixel + 1)
            EXPECT_NE (image.getPixelAt (c.lastFullPixel + 1, armMiddle), juce::Colour (box));
        EXPECT_EQ (image.getPixelAt (c.firstBoxPixel, armMiddle), juce::Colour (box));
        // Corners only: the middle of the left edge has no bracket.
        EXPECT_EQ (image.getPixelAt (0, c.height / 2), juce::Colour (box));

        // Detaches the slider so it keeps no pointer to `look` once the loop iteration ends.
        slider.setLookAndFeel (nullptr);
    }
}

TEST_F (SeqStripLookAndFeelTest, NumberBoxShowsTextOrAShapeIconAndOnlyBracketsWithoutAName)
{
    constexpr juce::uint32 ink = 0xff202020;
    ZvCLAF_NumbBoxSlider look;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::white);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (ink));
    // The outline matches the white background, so the brackets add no ink and every counted pixel
    // comes from text or the icon.
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    slider.setSize (160, 40);

    const auto inkWith = [&] (const juce::String& name)
    {
        slider.setName (name);
        return countPixelsNear (renderComponent (slider), juce::Colour (ink), { 0, 0, 160, 40 });
    };

    // Without a name the slider draws only brackets, and those are white here, so no ink pixel is
    // found.
    EXPECT_EQ (inkWith (""), 0);
    EXPECT_GT (inkWith ("Shuffle"), 40);
    EXPECT_GT (inkWith ("Shape"), 40);

    saveSnapshot (slider, "numbbox-shape");
    slider.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (SeqStripLookAndFeelTest, ButtonFacesFollowPressToggleAndHover)
{
    // The enum values index `looks` below, so the two must keep the same order.
    enum Look { arranger, mono, tool, flat };
    struct Case { Look look; bool toggled, highlighted, down; juce::Colour centre; const char* what; };
    const auto off = juce::Colour (offColour), on = juce::Colour (onColour);
    const Case cases[] = {
        { arranger, false, false, false, off, "arranger idle" },
        { arranger, false, false, true, on, "arranger held down" },
        { arranger, false, true, true, off.darker (0.12f), "arranger pressed under the mouse: the hover shade covers the on colour" },
        { arranger, true, false, false, on, "arranger toggled" },
        { arranger, true, true, false, on, "arranger toggled whatever the mouse does" },
        { arranger, false, true, false, off.darker (0.12f), "arranger hovered" },
        { mono, true, false, false, on, "mono toggled keeps its on colour without a press" },
        { mono, false, false, true, off, "mono pressed but off" },
        { tool, false, false, true, on, "tool button held down" },
        { tool, true, false, false, off, "tool button ignores the toggle state" },
        { tool, false, true, false, off.overlaidWith (off.brighter (0.5f).withAlpha ((juce::uint8) 0x59)), "tool button hovered" },
        { flat, false, false, true, on, "flat button held down" },
        { flat, true, false, false, off, "flat button toggled keeps its fill" },
    };

    ZvCLAF_ArrangerOpenButton arrangerLook;
    ZvCLAF_MonoButton monoLook;
    ZvCLAF_RndRstButton toolLook;
    ZvCLAF_FlatButton2 flatLook;
    juce::LookAndFeel* looks[] = { &arrangerLook, &monoLook, &toolLook, &flatLook };

    juce::TextButton button ("x");
    colourButton (button);
    button.setSize (80, 30);

    for (const auto& c : cases)
    {
        // No notification is sent, so changing the state between cases triggers no button
        // callbacks.
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = drawBackground (*looks[c.look], button, c.highlighted, c.down);
        // The centre of the 80x30 button, away from any frame or edge shading.
        const auto centre = image.getPixelAt (40, 15);
        // A summed tolerance of 3 allows for rounding in darker() and overlaidWith() when they are
        // blended into the image.
        EXPECT_LE (std::abs (centre.getRed() - c.centre.getRed()) + std::abs (centre.getGreen() - c.centre.getGreen())
                       + std::abs (centre.getBlue() - c.centre.getBlue()), 3)
            << c.what << ": " << centre.toString() << " instead of " << c.centre.toString();
    }

    // A toggled flat button is framed.
    button.setToggleState (true, juce::dontSendNotification);
    // Pixel 1 on the left edge lies in the frame, whereas the centre keeps the off fill.
    EXPECT_EQ (drawBackground (flatLook, button, false, false).getPixelAt (1, 15), juce::Colour (ZvButtonFaces::toggleFrameColour));
}

TEST_F (SeqStripLookAndFeelTest, ArrangerStyleButtonsShowTheirOwnTexts)
{
    // Two exact names are swapped for fixed texts; any other name is shown unchanged. "Rnd" beside
    // "rnd" shows that the match is case-sensitive.
    EXPECT_EQ (ZvCLAF_ArrangerOpenButton::getShownText ("arranger").text, "--------");
    EXPECT_EQ (ZvCLAF_ArrangerOpenButton::getShownText ("rnd").text, "Rnd/SetAll/Rot/Dup");
    EXPECT_EQ (ZvCLAF_ArrangerOpenButton::getShownText ("In Order").text, "In Order");
    EXPECT_EQ (ZvCLAF_ArrangerOpenButton::getShownText ("Rnd").text, "Rnd");
}

TEST_F (SeqStripLookAndFeelTest, DirectionButtonFramesItsInnerAreaAndOutlinesTheSelectedOne)
{
    // Each case samples three points: the corner (0,0), the point (2,2) inside the frame band, and
    // the point 5 pixels in at mid-height inside the inner area.
    struct Case { int height; bool toggled; juce::Colour corner, band, inner; };
    const auto frame = juce::Colour (ZvCLAF_SeqDirButton::frameColour);
    const Case cases[] = {
        // d = 3: frame band round the inner area.
        { 30, false, frame, frame, juce::Colour (offColour) },
        // Selected: a 2-pixel outline in the on colour, the band between it and the inner area.
        { 30, true, juce::Colour (onColour), frame, juce::Colour (onColour) },
        // Under 8 pixels the inner area is the whole button.
        { 7, false, juce::Colour (offColour), juce::Colour (offColour), juce::Colour (offColour) },
    };

    ZvCLAF_SeqDirButton look;
    juce::TextButton button ("R1");
    colourButton (button);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + (c.toggled ? " on" : " off"));
        // Every case keeps a width of 60, so only the height decides whether the frame band is
        // drawn.
        button.setSize (60, c.height);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = drawBackground (look, button, false, false);
        EXPECT_EQ (image.getPixelAt (0, 0), c.corner);
        EXPECT_EQ (image.getPixelAt (2, 2), c.band);
        EXPECT_EQ (image.getPixelAt (5, c.height / 2), c.inner);
    }

    // Text and arrows are drawn by the background in the text colour; drawButtonText adds nothing.
    button.setSize (60, 30);
    button.setToggleState (false, juce::dontSendNotification);
    for (auto text : { "R1", ">", "<", "><2" })
    {
        button.setButtonText (text);
        const auto image = drawBackground (look, button, false, false);
        // The area 4..56 by 4..26 lies inside the frame band for a height of 30. The light text
        // colour against the darker off fill shows up as lighter pixels there.
        EXPECT_GT (countLighterPixels (image, juce::Colour (offColour), { 4, 4, 52, 22 }), 10) << text;

        juce::Image textOnly (juce::Image::ARGB, 60, 30, true);
        juce::Graphics g (textOnly);
        look.drawButtonText (g, button, false, false);
        // drawButtonText is drawn alone onto a transparent image, so any pixel in the text colour
        // would have come from that call.
        EXPECT_EQ (countPixelsNear (textOnly, juce::Colour (textOff), { 0, 0, 60, 30 }), 0) << text;
    }
}

TEST_F (SeqStripLookAndFeelTest, ToolButtonsDrawChevronsForTheirArrowTexts)
{
    ZvCLAF_RndRstButton look;
    juce::TextButton button;
    colourButton (button);
    button.setSize (80, 30);

    // Draws only the text onto a transparent 80x30 image and counts pixels in the off text colour.
    const auto textPixels = [&] (const juce::String& text)
    {
        button.setButtonText (text);
        juce::Image image (juce::Image::ARGB, 80, 30, true);
        juce::Graphics g (image);
        look.drawButtonText (g, button, false, false);
        return countPixelsNear (image, juce::Colour (textOff), { 0, 0, 80, 30 });
    };

    // The chevron is fitted to the whole button: far more ink than one letter.
    EXPECT_GT (textPixels ("<"), 3 * textPixels ("x"));
    EXPECT_GT (textPixels (">"), 3 * textPixels ("x"));
    // Text that is not an arrow is still drawn, as ordinary text.
    EXPECT_GT (textPixels ("Reset"), 0);
}

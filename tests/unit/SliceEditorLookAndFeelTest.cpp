/*
 * Renders the slice editor's look-and-feel classes into images away from the screen and checks
 * their pixels. The checks cover where the range slider draws its band and handles, how opaque the
 * scroll bar thumb is with and without the mouse over it, which icon the scale button picks from
 * its text, and the flat button's outline, switch captions and caption sizes. They also check that
 * the zoom label draws only its background while it is being edited. Buttons go through
 * renderButton, which gives each one the same colours before rendering, and pixels are compared
 * with maxAlpha and sameImage. Each test detaches the look-and-feel before its widget goes.
 */
#include <gtest/gtest.h>
#include "lookandfeel/ZvCLAF_FlatButton.h"
#include "lookandfeel/ZvCLAF_RangeSlider.h"
#include "lookandfeel/ZvCLAF_ScaleButton.h"
#include "lookandfeel/ZvCLAF_Scrollbar.h"
#include "lookandfeel/ZvCLAF_ZoomFactorLabel.h"
#include "support/EditorTestHelpers.h"

namespace
{
    // The same two colours serve as both fill and text colours, so the checks turn on where a
    // colour is drawn and how opaque it is.
    const juce::Colour buttonColour { 0xffdddddd };
    const juce::Colour buttonOnColour { 0xff000000 };

    /** The highest alpha of any pixel: what a widget painted at its strongest. */
    int maxAlpha (const juce::Image& image)
    {
        // Starts at 0, so an empty or fully transparent image gives 0.
        int result = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
        return result;
    }

    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        // Images of different sizes never count as the same, and the pixel loop below assumes
        // equal bounds.
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    /** A text button dressed as the slice editor dresses its buttons, rendered alone. */
    juce::Image renderButton (juce::LookAndFeel& lookAndFeel, const juce::String& text, bool enabled = true,
                              bool toggled = false, int width = 60, int height = 24)
    {
        juce::TextButton button (text);
        button.setLookAndFeel (&lookAndFeel);
        button.setColour (juce::TextButton::buttonColourId, buttonColour);
        button.setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
        button.setColour (juce::TextButton::textColourOffId, buttonColour);
        button.setColour (juce::TextButton::textColourOnId, buttonOnColour);
        button.setEnabled (enabled);
        // The toggle is set without a notification, so no listener runs during the render.
        button.setToggleState (toggled, juce::dontSendNotification);
        button.setSize (width, height);
        auto image = kerfmill::test::renderComponent (button);
        // The look-and-feel is detached before the button is destroyed, so the button holds no
        // pointer to it afterwards.
        button.setLookAndFeel (nullptr);
        return image;
    }
}

TEST (SliceEditorLookAndFeel, RangeSliderBandsBetweenItsValuesAndHoldsHandlesAtTheEdges)
{
    ZvCLAF_RangeSlider lookAndFeel;
    juce::Slider slider (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xf2a3d6cc));
    slider.setSize (100, 20);

    // On a 100-pixel slider over 0..1, values 0.2 and 0.6 place the band over about x 20 to 60: x
    // 40 is inside it, while x 10 and x 80 are empty.
    slider.setRange (0.0, 1.0, 0.001);
    slider.setMinAndMaxValues (0.2, 0.6);
    auto image = kerfmill::test::renderComponent (slider);
    EXPECT_GT (image.getPixelAt (40, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (80, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);

    // The values are taken as fractions of the width: beyond 0..1 the handles stay at the edges.
    slider.setRange (-1.0, 2.0, 0.001);
    slider.setMinAndMaxValues (-1.0, 2.0);
    image = kerfmill::test::renderComponent (slider);
    // The handles, clamped to the edges, cover the first and last columns with more than half of
    // the thumb colour's 0xcc alpha.
    EXPECT_GT (image.getPixelAt (0, 10).getAlpha(), 0xcc / 2);
    EXPECT_GT (image.getPixelAt (99, 10).getAlpha(), 0xcc / 2);
    slider.setLookAndFeel (nullptr);
}

TEST (SliceEditorLookAndFeel, ScrollBarThumbIsHalfTransparentAtRestAndOpaqueUnderTheMouse)
{
    const juce::Colour background (0xff202020), thumb (0xff41a49e);
    ZvCLAF_Scrollbar lookAndFeel;
    juce::ScrollBar scrollBar (false);
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, background);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, thumb);

    // A thumb size of 0 draws no thumb, so the centre stays background; a thumb without the mouse
    // blends 128/255 of the way to the thumb colour, and one with the mouse over it is the thumb
    // colour.
    struct Case { int thumbSize; bool over; juce::Colour centre; };
    for (const auto& c : { Case { 0, true, background },
                           Case { 100, false, background.interpolatedWith (thumb, 128.0f / 255.0f) },
                           Case { 100, true, thumb } })
    {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        // The thumb starts at 50 and is 100 wide, so centre x 100 lies on it, and x 5 lies before
        // it and stays background.
        lookAndFeel.drawScrollbar (g, scrollBar, 0, 0, 200, 20, false, 50, c.thumbSize, c.over, false);

        const auto centre = image.getPixelAt (100, 10);
        // A tolerance of 1 absorbs rounding in the blend.
        EXPECT_NEAR (centre.getRed(), c.centre.getRed(), 1) << c.thumbSize << c.over;
        EXPECT_NEAR (centre.getGreen(), c.centre.getGreen(), 1) << c.thumbSize << c.over;
        EXPECT_EQ (image.getPixelAt (5, 10), background) << c.thumbSize << c.over;
    }
}

TEST (SliceEditorLookAndFeel, ScaleButtonPicksItsIconByExactTextAndOutlinesWhenDisabled)
{
    ZvCLAF_ScaleButton lookAndFeel;
    const auto zoomOut = renderButton (lookAndFeel, "Down", true, false, 30, 30);
    // Only the exact text "Up" picks the other icon; "up" and "UP" draw the same icon as "Down".
    EXPECT_TRUE (sameImage (renderButton (lookAndFeel, "up", true, false, 30, 30), zoomOut));
    EXPECT_TRUE (sameImage (renderButton (lookAndFeel, "UP", true, false, 30, 30), zoomOut));
    EXPECT_FALSE (sameImage (renderButton (lookAndFeel, "Up", true, false, 30, 30), zoomOut));

    EXPECT_EQ (maxAlpha (renderButton (lookAndFeel, "Up", true, false, 30, 30)), 255);
    const auto disabled = renderButton (lookAndFeel, "Up", false, false, 30, 30);
    EXPECT_GT (maxAlpha (disabled), 0);
    // When disabled, the icon's opacity is at most 0.7: 0.7 × 255 = 178.5 rounds to 179, and the
    // +1 allows for rounding in the drawing.
    EXPECT_LE (maxAlpha (disabled), juce::roundToInt (0.7 * 255) + 1);
}

TEST (SliceEditorLookAndFeel, FlatButtonTextOutlineAndSwitchCaptions)
{
    ZvCLAF_FlatButton lookAndFeel;

    // Disabled: only the half-transparent outline, no text.
    EXPECT_EQ (maxAlpha (renderButton (lookAndFeel, "Slice", false)), 0x80);
    EXPECT_EQ (maxAlpha (renderButton (lookAndFeel, "Slice")), 255);

    // The caption "On/Off" draws as "ON" when the button is toggled and as "OFF" when it is not.
    EXPECT_TRUE (sameImage (renderButton (lookAndFeel, "On/Off", true, true), renderButton (lookAndFeel, "ON", true, true)));
    EXPECT_TRUE (sameImage (renderButton (lookAndFeel, "On/Off", true, false), renderButton (lookAndFeel, "OFF", true, false)));

    // The switch captions "Slur" and "Mute" are set larger than other texts.
    const auto inkHeight = [&] (const juce::String& text)
    {
        // inkHeight skips 3 rows and 5 columns at the borders to leave out the outline, counts
        // only pixels with alpha above 200, and returns bottom minus top, or -1 minus the image
        // height when no pixel qualifies.
        const auto image = renderButton (lookAndFeel, text, true, false, 120, 40);
        int top = image.getHeight(), bottom = -1;
        for (int y = 3; y < image.getHeight() - 3; ++y)
            for (int x = 5; x < image.getWidth() - 5; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 200)
                    top = juce::jmin (top, y), bottom = juce::jmax (bottom, y);
        return bottom - top;
    };
    // Each caption is compared with a word one letter different, so the glyph shapes are close and
    // only the font size can make the ink more than a third taller.
    EXPECT_GT (inkHeight ("Mute"), inkHeight ("Mutf") * 4 / 3);
    EXPECT_GT (inkHeight ("Slur"), inkHeight ("Slut") * 4 / 3);

    // A button 1 pixel wide or 1 pixel tall draws nothing at all.
    EXPECT_EQ (maxAlpha (renderButton (lookAndFeel, "", true, false, 1, 24)), 0);
    EXPECT_EQ (maxAlpha (renderButton (lookAndFeel, "", true, false, 60, 1)), 0);
}

TEST (SliceEditorLookAndFeel, ZoomFactorLabelShowsOnlyItsBackgroundWhileEdited)
{
    ZvCLAF_ZoomFactorLabel lookAndFeel;
    juce::Label label ({}, "x 1");
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff121212));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setEditable (true);
    label.setSize (60, 24);

    const auto draw = [&]
    {
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        lookAndFeel.drawLabel (g, label);
        return image;
    };

    // Before editing, the label draws opaque text or background.
    EXPECT_EQ (maxAlpha (draw()), 255);

    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    const auto edited = draw();
    // While the editor is open, the centre and two corners are all the background colour, so no
    // text is drawn under the editor.
    for (const auto p : { juce::Point<int> (30, 12), { 1, 1 }, { 58, 22 } })
        EXPECT_EQ (edited.getPixelAt (p.x, p.y), juce::Colour (0xff121212));
    // Passing true discards the edit when the editor closes.
    label.hideEditor (true);
}

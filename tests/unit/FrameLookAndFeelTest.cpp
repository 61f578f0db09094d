/*
 * Renders a text button, a label and a tab using each custom look-and-feel class, then samples
 * pixels to pin down how each one draws. Each test attaches its look-and-feel to the component,
 * sets the colours it reads, and renders every button state through renderButton, which forces the
 * state directly instead of sending mouse events. Pixels are compared either exactly or with a
 * tolerance, and containsColour tests whether a colour appears anywhere in an area. Each test
 * detaches the look-and-feel from its components before it ends.
 */
#include <gtest/gtest.h>
#include "lookandfeel/ZvCLAF_BrowserButton.h"
#include "lookandfeel/ZvCLAF_PanelSelButton.h"
#include "lookandfeel/ZvCLAF_SampleNameLabel.h"
#include "lookandfeel/ZvCLAF_SlicerMain.h"
#include "lookandfeel/ZvCLAF_TabbedComp.h"
#include "support/EditorTestHelpers.h"

using namespace kerfmill::test;

namespace
{
    /** A text button drawn by `lookAndFeel` in a given state. */
    struct StateCase
    {
        const char* name;
        juce::Button::ButtonState state;
        bool toggled;
        // The fill is sampled at a point away from the text and any frame.
        juce::Colour expectedFill; // sampled away from the text and any frame
    };

    juce::Image renderButton (juce::TextButton& button, juce::Button::ButtonState state, bool toggled)
    {
        // The toggle is set without notification so no click callbacks run; the state is then
        // forced before rendering.
        button.setToggleState (toggled, juce::dontSendNotification);
        button.setState (state);
        return renderComponent (button);
    }

    bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        // An area contains the colour when fewer than all of its pixels are "not of" it, that is,
        // when at least one pixel matches.
        return countPixelsNotOf (image, area, colour) < area.getWidth() * area.getHeight();
    }
}

TEST (FrameLookAndFeel, MainTextButtonIsAFrameThatFillsWhilePressed)
{
    ZvCLAF_SlicerMain lookAndFeel;
    juce::TextButton button ("Save");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (80, 24);
    const auto background = juce::Colours::transparentBlack;

    for (const auto& c : { StateCase { "normal", juce::Button::buttonNormal, false, background },
                           StateCase { "over", juce::Button::buttonOver, false, background },
                           StateCase { "down", juce::Button::buttonDown, false, juce::Colour (0xff121212) } })
    {
        const auto image = renderButton (button, c.state, c.toggled);
        // (0, 12) is the left edge at mid-height and (40, 0) is the top edge at mid-width; the
        // frame is present in all three states.
        EXPECT_EQ (image.getPixelAt (0, 12), juce::Colour (0xffcccccc)) << c.name << ": frame";
        EXPECT_EQ (image.getPixelAt (40, 0), juce::Colour (0xffcccccc)) << c.name << ": frame";
        // (3, 3) lies inside the frame: only the pressed state fills it, and the other states
        // leave it transparent.
        EXPECT_EQ (image.getPixelAt (3, 3), c.expectedFill) << c.name;
    }

    button.setLookAndFeel (nullptr);
}

TEST (FrameLookAndFeel, PanelSelectButtonsFillByToggleStateOnly)
{
    ZvCLAF_PanelSelButton lookAndFeel;
    juce::TextButton button ("MAIN");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (80, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff4b5151));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff8c8c85));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff323030));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe1e1d6));

    // The fill follows the toggle state alone: a hovered "off" button keeps the off colour and a
    // pressed "on" button keeps the on colour.
    for (const auto& c : { StateCase { "off", juce::Button::buttonNormal, false, juce::Colour (0xff4b5151) },
                           StateCase { "off, hovered", juce::Button::buttonOver, false, juce::Colour (0xff4b5151) },
                           StateCase { "on", juce::Button::buttonNormal, true, juce::Colour (0xff8c8c85) },
                           StateCase { "on, pressed", juce::Button::buttonDown, true, juce::Colour (0xff8c8c85) } })
    {
        const auto image = renderButton (button, c.state, c.toggled);
        EXPECT_EQ (image.getPixelAt (2, 2), c.expectedFill) << c.name;
        // The text colour also follows the toggle state only.
        const auto text = c.toggled ? juce::Colour (0xffe1e1d6) : juce::Colour (0xff323030);
        EXPECT_TRUE (containsColour (image, button.getLocalBounds(), text)) << c.name << ": text colour";
    }

    button.setLookAndFeel (nullptr);
}

TEST (FrameLookAndFeel, BrowserButtonTintsOnHoverAndFramesWhenToggled)
{
    ZvCLAF_BrowserButton lookAndFeel;
    juce::TextButton button ("BROWSER");
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (87, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff026e6e));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff03a5a5));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe1e1d6));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffbbbbb2));

    // Hovering overlays a translucent white on the base colour; pressing puts the same overlay on
    // the on colour.
    const auto tinted = juce::Colour (0xff026e6e).overlaidWith (juce::Colour (0x1fffffff));
    for (const auto& c : { StateCase { "normal", juce::Button::buttonNormal, false, juce::Colour (0xff026e6e) },
                           StateCase { "over", juce::Button::buttonOver, false, tinted },
                           StateCase { "down", juce::Button::buttonDown, false, juce::Colour (0xff03a5a5).overlaidWith (juce::Colour (0x1fffffff)) } })
    {
        const auto image = renderButton (button, c.state, c.toggled);
        const auto fill = image.getPixelAt (2, 2);
        // Only red and green are compared, summed to within 2, which allows for rounding in the
        // overlay blend.
        EXPECT_LE (std::abs (fill.getRed() - c.expectedFill.getRed()) + std::abs (fill.getGreen() - c.expectedFill.getGreen()), 2)
            << c.name << " " << fill.toDisplayString (true);

        // None of these cases is toggled, yet the on-text colour appears only while the button is
        // held down.
        const bool heldDown = c.state == juce::Button::buttonDown;
        EXPECT_EQ (containsColour (image, button.getLocalBounds(), juce::Colour (0xffbbbbb2)), heldDown) << c.name << ": text colour";
    }

    // Toggled on: a frame of max(1, int(0.17 × 30)) = 5 pixels.
    const auto toggled = renderButton (button, juce::Button::buttonNormal, true);
    // With a 5-pixel frame, columns 0 to 4 are frame, so (4, 15) is its innermost pixel and (5,
    // 15) is the first pixel of fill.
    EXPECT_EQ (toggled.getPixelAt (4, 15), juce::Colour (0xff539388));
    EXPECT_EQ (toggled.getPixelAt (5, 15), juce::Colour (0xff026e6e));

    button.setLookAndFeel (nullptr);
}

TEST (FrameLookAndFeel, SampleNameLabelShowsThePrefixThenTheName)
{
    // At width 400 the name box starts at x 101 and takes the remaining 299 pixels; at width 0 the
    // box has no width.
    EXPECT_EQ (ZvCLAF_SampleNameLabel::getNameBox (400, 16), juce::Rectangle<int> (101, 0, 299, 16));
    EXPECT_EQ (ZvCLAF_SampleNameLabel::getNameBox (0, 16).getWidth(), 0);

    ZvCLAF_SampleNameLabel lookAndFeel;
    juce::Label label;
    label.setLookAndFeel (&lookAndFeel);
    label.setSize (400, 16);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff626a6a));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffadada4));

    label.setText ({}, juce::dontSendNotification);
    const auto empty = renderComponent (label);
    // The prefix is drawn in the first 100 pixels even with empty text, while the name box shows
    // only background, within a tolerance of 8.
    EXPECT_GT (countPixelsNotOf (empty, { 0, 0, 100, 16 }, juce::Colour (0xff626a6a)), 20) << "the prefix";
    EXPECT_EQ (countPixelsNotOf (empty, { 101, 0, 299, 16 }, juce::Colour (0xff626a6a), 8), 0) << "no name";

    label.setText ("a very long sample file name that cannot possibly fit into the box.wav", juce::dontSendNotification);
    const auto named = renderComponent (label);
    // A name far too long for the box still draws in it; how the overflow is cut is not checked.
    EXPECT_GT (countPixelsNotOf (named, { 101, 0, 299, 16 }, juce::Colour (0xff626a6a)), 100) << "the name";

    label.setLookAndFeel (nullptr);
}

TEST (FrameLookAndFeel, FrontTabIsPlainAndOpenTowardsTheContent)
{
    ZvCLAF_TabbedComp lookAndFeel;
    // The colours are set on the look-and-feel, not on the tab component.
    lookAndFeel.setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xff272725));
    lookAndFeel.setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colour (0x80272725));
    lookAndFeel.setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colours::red);

    juce::TabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop);
    tabs.setLookAndFeel (&lookAndFeel);
    // The button bar gets the look-and-feel as well and is detached again at the end, along with
    // the tabs.
    tabs.getTabbedButtonBar().setLookAndFeel (&lookAndFeel);
    tabs.addTab ("SLICER", juce::Colour (0xffe1e1d6), new juce::Component(), true);
    tabs.setTabBarDepth (30);
    tabs.setSize (400, 200);

    auto& bar = tabs.getTabbedButtonBar();
    auto* tab = bar.getTabButton (0);
    ASSERT_NE (tab, nullptr);
    ASSERT_TRUE (tab->isFrontTab());
    // An overlap of -1 leaves a one-pixel gap between tabs, and no space is kept around tab
    // images.
    EXPECT_EQ (lookAndFeel.getTabButtonOverlap (30), -1);
    EXPECT_EQ (lookAndFeel.getTabButtonSpaceAroundImage(), 0);
    EXPECT_GE (tab->getWidth(), 60) << "at least twice the bar depth";

    const auto image = renderComponent (*tab);
    const auto area = tab->getActiveArea();
    const auto midX = area.getCentreX();
    // The outline runs along the top, left and right sides; the bottom row is fill, so the tab is
    // open towards the content.
    EXPECT_EQ (image.getPixelAt (midX, area.getY()), juce::Colours::red) << "top outline";
    EXPECT_EQ (image.getPixelAt (area.getX(), area.getCentreY()), juce::Colours::red) << "left outline";
    EXPECT_EQ (image.getPixelAt (area.getRight() - 1, area.getCentreY()), juce::Colours::red) << "right outline";
    EXPECT_EQ (image.getPixelAt (midX, area.getBottom() - 1), juce::Colour (0xffe1e1d6)) << "no bottom outline";
    EXPECT_EQ (image.getPixelAt (area.getX() + 3, area.getY() + 3), juce::Colour (0xffe1e1d6)) << "plain fill";
    // The front tab's text uses the opaque front colour, not the half-alpha colour set for other
    // tabs.
    EXPECT_TRUE (containsColour (image, area, juce::Colour (0xff272725))) << "front text at full alpha";

    // The area behind the front tab: shadow in the lowest 15 %, the outline on the last row.
    juce::Image behind (juce::Image::ARGB, 400, 30, true);
    {
        // The Graphics object lives in its own scope so drawing is finished before the pixels are
        // read.
        juce::Graphics g (behind);
        lookAndFeel.drawTabAreaBehindFrontButton (bar, g, 400, 30);
    }
    // Row 29 is the outline; the lowest 15 % of 30 rows is about 4.5 rows, so row 28 carries
    // shadow and row 10 has none.
    EXPECT_EQ (behind.getPixelAt (200, 29), juce::Colours::red);
    EXPECT_GT (behind.getPixelAt (200, 28).getAlpha(), 0) << "shadow near the content";
    EXPECT_EQ (behind.getPixelAt (200, 10).getAlpha(), 0) << "no shadow above 85 %";

    tabs.getTabbedButtonBar().setLookAndFeel (nullptr);
    tabs.setLookAndFeel (nullptr);
}

#include <gtest/gtest.h>
#include "lookandfeel/ZvCLAF_GridSlider.h"
#include "lookandfeel/ZvCLAF_StepLedLabel.h"
#include "lookandfeel/ZvCLAF_StepParamSvgLabel.h"
#include "lookandfeel/ZvCLAF_StepPitchKnob.h"
#include "support/EditorTestHelpers.h"

using namespace kerfmill::test;

namespace
{
    const juce::Colour background { 0xff000000 };
    const juce::Colour barColour { 0xffff0000 };

    bool isBackground (juce::Colour c) { return c.getRed() < 16 && c.getGreen() < 16 && c.getBlue() < 16; }
    bool isRedBar (juce::Colour c) { return c.getRed() > 100 && c.getGreen() < 60 && c.getBlue() < 60; }
    bool isGrey (juce::Colour c) { return c.getRed() > 40 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue(); }

    /** A bar slider as the level row sets it up, wide enough that the texts keep clear of the
        sampled middle column. */
    struct LevelBar
    {
        explicit LevelBar (const juce::String& name)
        {
            slider.setName (name);
            slider.setLookAndFeel (&lookAndFeel);
            slider.setSliderStyle (juce::Slider::LinearBarVertical);
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
            slider.setRange (0.0, 2.0);
            slider.setColour (juce::Slider::backgroundColourId, background);
            slider.setColour (juce::Slider::thumbColourId, barColour);
            slider.setSize (200, 100);
        }
        ~LevelBar() { slider.setLookAndFeel (nullptr); }

        ZvCLAF_GridSlider lookAndFeel;
        juce::Slider slider;
    };
}

TEST (GridLookAndFeel, LevelBarsGrowFromUnityInTheMiddle)
{
    struct Case
    {
        double value;
        bool upperBar, lowerBar;
    };
    // Sampled at a quarter and at three quarters of the height, in the middle column.
    const Case cases[] = { { 2.0, true, false }, { 1.5, true, false }, { 1.0, false, false }, { 0.5, false, true }, { 0.0, false, true } };

    LevelBar bar ("LEV");
    for (const auto& c : cases)
    {
        bar.slider.setValue (c.value);
        const auto image = renderComponent (bar.slider);
        EXPECT_EQ (isRedBar (image.getPixelAt (100, 30)), c.upperBar) << c.value;
        EXPECT_EQ (isRedBar (image.getPixelAt (100, 70)), c.lowerBar) << c.value;
        if (c.value == 1.0)   // unity: a one-pixel line at mid-height
            EXPECT_GT (juce::jmax (image.getPixelAt (100, 49).getRed(), image.getPixelAt (100, 50).getRed()), 60);
    }

    // Another row's bar fills from the bottom up to its value.
    LevelBar gate ("GATE");
    gate.slider.setValue (1.0);
    const auto image = renderComponent (gate.slider);
    EXPECT_TRUE (isBackground (image.getPixelAt (100, 30)));
    EXPECT_TRUE (isRedBar (image.getPixelAt (100, 70)));
}

TEST (GridLookAndFeel, ADisabledBarIsGrey)
{
    LevelBar bar ("LEV");
    bar.slider.setValue (2.0);
    bar.slider.setEnabled (false);
    EXPECT_TRUE (isGrey (renderComponent (bar.slider).getPixelAt (100, 30)));
}

TEST (GridLookAndFeel, PitchKnobBarsGoRightAboveAndLeftBelowTheUnchangedPitch)
{
    ZvCLAF_StepPitchKnob lookAndFeel;
    juce::Slider knob;
    knob.setLookAndFeel (&lookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    knob.setRange (0.0, 96.0, 1.0);
    knob.setColour (juce::Slider::backgroundColourId, background);
    knob.setColour (juce::Slider::trackColourId, barColour);
    knob.setSize (200, 40);

    struct Case
    {
        double value;
        juce::Point<int> barAt, emptyAt;
    };
    // +42 semitones: upper right; -42: lower left; unchanged: no bar at all.
    const Case cases[] = { { 90.0, { 170, 5 }, { 170, 35 } }, { 6.0, { 30, 35 }, { 30, 5 } }, { 48.0, {}, { 170, 5 } } };

    for (const auto& c : cases)
    {
        knob.setValue (c.value);
        const auto image = renderComponent (knob);
        if (c.value != 48.0)
            EXPECT_TRUE (image.getPixelAt (c.barAt.x, c.barAt.y).getRed() > 60) << c.value;
        EXPECT_TRUE (isBackground (image.getPixelAt (c.emptyAt.x, c.emptyAt.y))) << c.value;
    }

    knob.setLookAndFeel (nullptr);
}

TEST (GridLookAndFeel, RowLabelsDrawAnIconOnlyForTheirExactTexts)
{
    ZvCLAF_StepParamSvgLabel lookAndFeel;
    juce::Label label;
    label.setLookAndFeel (&lookAndFeel);
    label.setColour (juce::Label::backgroundColourId, background);
    label.setColour (juce::Label::textColourId, barColour);
    label.setSize (40, 40);

    const auto countIconPixels = [&] {
        const auto image = renderComponent (label);
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += isRedBar (image.getPixelAt (x, y)) ? 1 : 0;
        return count;
    };

    for (const auto* text : { "slice", "onoff", "div", "shape", "rev", "pitch", "prob", "atk", "gate", "lev", "lock" })
    {
        label.setText (text, juce::dontSendNotification);
        EXPECT_GT (countIconPixels(), 50) << text;
    }

    for (const auto* text : { "Slice", "ATK", "", "level" })
    {
        label.setText (text, juce::dontSendNotification);
        EXPECT_EQ (countIconPixels(), 0) << text;
    }

    label.setLookAndFeel (nullptr);
}

TEST (GridLookAndFeel, ColumnFrameIsAQuarterOfItsHeightThick)
{
    ZvCLAF_StepLedLabel lookAndFeel;
    juce::Label label;
    label.setLookAndFeel (&lookAndFeel);
    label.setColour (juce::Label::backgroundColourId, barColour);

    // 40 high: a frame of 10; 4 high: at least 2.
    const std::tuple<int, int, int> cases[] = { { 40, 9, 10 }, { 4, 1, 2 } };
    for (const auto& [height, inside, outside] : cases)
    {
        label.setSize (60, height);
        const auto image = renderComponent (label);
        EXPECT_TRUE (isRedBar (image.getPixelAt (inside, height / 2))) << height;
        EXPECT_EQ (image.getPixelAt (outside + 20, height / 2).getAlpha(), height > 4 ? 0 : 255) << height;
    }

    label.setLookAndFeel (nullptr);
}

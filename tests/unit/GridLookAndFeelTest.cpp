#include <gtest/gtest.h>
#include "lookandfeel/ZvCLAF_DivButton.h"
#include "lookandfeel/ZvCLAF_GridSlider.h"
#include "lookandfeel/ZvCLAF_SliceMenu.h"
#include "lookandfeel/ZvCLAF_StepLedLabel.h"
#include "lookandfeel/ZvCLAF_StepParamSvgLabel.h"
#include "lookandfeel/ZvCLAF_StepPitchKnob.h"
#include "lookandfeel/ZvCLAF_WaveButton.h"
#include "support/EditorTestHelpers.h"

using namespace kerfmill::test;

namespace
{
    const juce::Colour background { 0xff000000 };
    const juce::Colour barColour { 0xffff0000 };

    bool isBackground (juce::Colour c) { return c.getRed() < 16 && c.getGreen() < 16 && c.getBlue() < 16; }
    bool isRedBar (juce::Colour c) { return c.getRed() > 100 && c.getGreen() < 60 && c.getBlue() < 60; }
    bool isGrey (juce::Colour c) { return c.getRed() > 40 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue(); }

    /** A picker button drawn by `lookAndFeel`, off, with red text on a black ground. */
    struct PickerButton
    {
        PickerButton (juce::LookAndFeel& lookAndFeel, const juce::String& text, int width, int height)
        {
            button.setButtonText (text);
            button.setLookAndFeel (&lookAndFeel);
            button.setColour (juce::TextButton::buttonColourId, background);
            button.setColour (juce::TextButton::textColourOffId, barColour);
            button.setSize (width, height);
        }
        ~PickerButton() { button.setLookAndFeel (nullptr); }

        /** The bounds of the pixels drawn in the text colour. */
        juce::Rectangle<int> drawnArea()
        {
            const auto image = renderComponent (button);
            juce::Rectangle<int> area;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (isRedBar (image.getPixelAt (x, y)))
                        area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
            return area;
        }

        juce::TextButton button;
    };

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

TEST (GridLookAndFeel, DivisionButtonsStretchTheirPatternOverTheInnerArea)
{
    ZvCLAF_DivButton lookAndFeel;
    // A single hit is the whole square: its outline runs along the inner area, whatever its
    // proportions (10 % of the width and 31 % of the height inside the button).
    for (const auto& [width, height] : { std::pair<int, int> { 200, 100 }, { 60, 200 } })
    {
        PickerButton button (lookAndFeel, "1", width, height);
        const auto inner = juce::Rectangle<int> ((int) (0.1f * (float) width), (int) (0.31f * (float) height),
                                                 width - 2 * (int) (0.1f * (float) width),
                                                 height - 2 * (int) (0.31f * (float) height));
        EXPECT_LE (std::abs (button.drawnArea().getX() - inner.getX()), 1) << width;
        EXPECT_LE (std::abs (button.drawnArea().getRight() - inner.getRight()), 1) << width;
        EXPECT_LE (std::abs (button.drawnArea().getY() - inner.getY()), 1) << width;
        EXPECT_LE (std::abs (button.drawnArea().getBottom() - inner.getBottom()), 1) << width;
    }
}

TEST (GridLookAndFeel, ShapeButtonsKeepTheIconsProportionsOrShowTheirWord)
{
    ZvCLAF_WaveButton lookAndFeel;

    // A tall button: the rising ramp (a 100 x 100 icon) becomes a square centred in the inner
    // area, which is inset by 12 % of the width on every side.
    PickerButton ramp (lookAndFeel, "1", 100, 200);
    const auto drawn = ramp.drawnArea();
    EXPECT_NEAR (drawn.getWidth(), drawn.getHeight(), 4);
    EXPECT_NEAR (drawn.getCentreY(), 100, 3);
    EXPECT_NEAR (drawn.getWidth(), 76, 4);

    // "37" to "49" show the empty-slot X, corner to corner of that square, like "49".
    PickerButton x37 (lookAndFeel, "37", 100, 200), x49 (lookAndFeel, "49", 100, 200);
    EXPECT_EQ (x37.drawnArea(), x49.drawnArea());
    EXPECT_TRUE (x37.drawnArea().reduced (4).contains (juce::Rectangle<int> (30, 80, 40, 40)));

    // "50" is the word "Random", wider than tall, within the inner area.
    PickerButton word (lookAndFeel, "50", 200, 100);
    const auto wordArea = word.drawnArea();
    EXPECT_GT (wordArea.getWidth(), 2 * wordArea.getHeight());
    EXPECT_TRUE (juce::Rectangle<int> (24, 24, 152, 52).expanded (2).contains (wordArea)) << wordArea.toString();
}

TEST (GridLookAndFeel, AComboFaceWithoutSizeDrawsOnlyItsArrowsAndADisabledBoxDimsThem)
{
    ZvCLAF_SliceMenu lookAndFeel;
    juce::ComboBox box;
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::grey);
    box.setSize (100, 40);

    const auto arrowAlpha = [&] (int width, int height) {
        juce::Image image (juce::Image::ARGB, 100, 40, true);
        juce::Graphics g (image);
        lookAndFeel.drawComboBox (g, width, height, false, 79, 0, 21, 40, box);
        // The arrows' left edge: 0.93 of the label's right end, then 0.18 .. 0.82 of the button.
        return std::pair<int, juce::uint8> { image.getPixelAt (50, 20).getAlpha(), image.getPixelAt (83, 14).getAlpha() };
    };

    const auto [faceEnabled, arrowEnabled] = arrowAlpha (100, 40);
    const auto [noFace, arrowWithoutFace] = arrowAlpha (0, 40);
    EXPECT_EQ (faceEnabled, 255);
    EXPECT_EQ (noFace, 0);
    EXPECT_NEAR (arrowWithoutFace, 128, 3);   // white at half alpha
    EXPECT_EQ (arrowEnabled, 255);            // over the face

    box.setEnabled (false);
    EXPECT_NEAR (arrowAlpha (0, 40).second, 77, 3);
}

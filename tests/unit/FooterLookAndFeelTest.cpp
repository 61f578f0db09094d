/*
 * Tests the footer's look-and-feel classes by rendering real JUCE components into images and
 * counting pixels near chosen colours inside given areas. The fixture installs a ZvCLAF_Base
 * through makeDefault for each test and passes nullptr after it. Each test puts one look on a
 * component and gives its parts distinct colours such as red, blue and lime, so that ink in an
 * area can be traced to one part. It then compares counts across component names, toggle states
 * and enabled states. Rows holding a colour stand in for the height of drawn text.
 */
#include "FooterTestRig.h"
#include "lookandfeel/ZvCLAF_PanelSelButton.h"
#include "lookandfeel/ZvCLAF_SectionLabel.h"

using namespace kerfmill::test;

namespace
{
    class FooterLookAndFeel : public ::testing::Test
    {
    protected:
        void SetUp() override { ZvCLAF_Base::makeDefault (&base); }
        void TearDown() override { ZvCLAF_Base::makeDefault (nullptr); }

        /** Pixels of `image` in `area` whose colour is near `colour`, however transparent they
            are (edges drawn over nothing are partly transparent), unless almost invisible. */
        static int countInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
        {
            int n = 0;
            // Clipping to the image keeps areas that reach past the component from reading outside
            // it.
            area = area.getIntersection (image.getBounds());
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    if (p.getAlpha() >= minimumInkAlpha && colourNear (p.withAlpha ((juce::uint8) 0xff), colour, tolerance))
                        ++n;
                }
            return n;
        }

        /** Pixels near `colour` in the rows from `top` to `bottom` of a rendered component. */
        static int countIn (juce::Component& c, juce::Colour colour, int top, int bottom, int tolerance = 40)
        {
            // Covers the full width and the rows from top up to bottom - 1.
            return countInk (renderComponent (c), { 0, top, c.getWidth(), bottom - top }, colour, tolerance);
        }

        /** Rows of a rendered component, `inset` pixels in from its edges, holding `colour`. */
        static int inkRows (juce::Component& c, juce::Colour colour, int inset = 0)
        {
            const auto image = renderComponent (c);
            // The inset leaves out a frame drawn around the edge, so only the content is measured.
            const auto area = image.getBounds().reduced (inset);
            int rows = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (countInk (image, { area.getX(), y, area.getWidth(), 1 }, colour) > 0)
                    ++rows;
            return rows;
        }

        // 0x40 is 64 of 255, about a quarter opacity.
        static constexpr int minimumInkAlpha = 0x40;
        ZvCLAF_Base base;
        const juce::Colour light { 0xffe1e1d6 }, dark { 0xff423f3f }, grey { 0xff626a6a };
    };
}

TEST_F (FooterLookAndFeel, OutputSliderLabelsCentreMarkAndThumbFollowNameAndState)
{
    ZvCLAF_OutKnob look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setBounds (0, 0, 120, 40);
    slider.setValue (0.2);
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::red);
    slider.setColour (juce::Slider::thumbColourId, juce::Colours::blue);
    slider.setColour (juce::Slider::backgroundColourId, juce::Colours::lime);

    // The three bands split the 40-pixel height into end labels at the bottom, the thumb at the
    // top and the centre mark between them. A tolerance of 60 allows for blended edges.
    const auto labels = [&] { return countIn (slider, juce::Colours::red, 28, 40, 60); };
    const auto thumb = [&] { return countIn (slider, juce::Colours::blue, 0, 10, 60); };
    const auto centreMark = [&] { return countIn (slider, juce::Colours::lime, 22, 26, 60); };

    // The slider's name selects what is drawn: "gain" gives end labels and a thumb but no centre
    // mark, "width" adds the centre mark, and "other" has no labels.
    slider.setName ("gain");
    EXPECT_GT (labels(), 10);
    EXPECT_GT (thumb(), 10);
    EXPECT_EQ (centreMark(), 0);

    slider.setName ("width");
    EXPECT_GT (centreMark(), 0);

    slider.setName ("other");
    EXPECT_EQ (labels(), 0);

    slider.setEnabled (false);
    // A disabled slider draws no thumb.
    EXPECT_EQ (thumb(), 0);
    // Fixed end labels for "level": -60dB on the left and 0dB on the right.
    EXPECT_EQ (ZvCLAF_OutKnob::getEndLabels ("level"), std::make_pair (juce::String ("-60dB"), juce::String ("0dB")));
    slider.setLookAndFeel (nullptr);
}

TEST_F (FooterLookAndFeel, ButtonsDrawByToggleStateInTheirOwnColours)
{
    ZvCLAF_LimBypButton limiterLook;
    ZvCLAF_OutLockButton lockLook;
    ZvCLAF_PowerButton powerLook;
    ZvCLAF_PanelSelButton selectorLook;

    struct Case { juce::LookAndFeel* look; const char* text; juce::Colour on, off; bool textDrawn; };
    // Face colours equal (as the panels set them) for the limiter and power buttons: on and off
    // differ in the text or icon colour only. The lock and selector fill with the button colours.
    const Case cases[] { { &limiterLook, "Limiter", juce::Colours::red, juce::Colours::blue, true },
                         { &powerLook, "Power", juce::Colours::red, juce::Colours::blue, false },
                         { &lockLook, "Lock", juce::Colours::red, juce::Colours::blue, false },
                         { &selectorLook, "MAIN", juce::Colours::red, juce::Colours::blue, true } };

    for (const auto& c : cases)
    {
        juce::TextButton button (c.text);
        button.setLookAndFeel (c.look);
        button.setBounds (0, 0, 90, 30);
        // For the lock and selector, the faces carry red and blue and the text is dark or light.
        // For the limiter and power button, both faces are the same grey and only the text or icon
        // colour carries red and blue.
        const auto isFilled = c.look == &lockLook || c.look == &selectorLook;
        button.setColour (juce::TextButton::buttonColourId, isFilled ? c.off : grey);
        button.setColour (juce::TextButton::buttonOnColourId, isFilled ? c.on : grey);
        button.setColour (juce::TextButton::textColourOffId, isFilled ? dark : c.off);
        button.setColour (juce::TextButton::textColourOnId, isFilled ? light : c.on);

        for (const bool on : { false, true })
        {
            button.setToggleState (on, juce::dontSendNotification);
            // The colour of the current state must cover more than 20 pixels, and the other
            // state's colour must not appear at all.
            EXPECT_GT (countIn (button, on ? c.on : c.off, 0, 30), 20) << c.text << " on " << on;
            EXPECT_EQ (countIn (button, on ? c.off : c.on, 0, 30), 0) << c.text << " on " << on;
        }

        button.setLookAndFeel (nullptr);
    }
}

TEST_F (FooterLookAndFeel, PatternButtonsTextSizeByNameAndNoTextWhenDisabled)
{
    ZvCLAF_PatternButton look;
    juce::TextButton button ("8");
    button.setLookAndFeel (&look);
    button.setBounds (0, 0, 60, 40);
    button.setColour (juce::TextButton::buttonColourId, dark);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::yellow);

    // The default name draws smaller text than the name "section", which must be more than 3 rows
    // taller.
    const auto snapshotRows = inkRows (button, juce::Colours::yellow);
    button.setName ("section");
    const auto sectionRows = inkRows (button, juce::Colours::yellow);
    EXPECT_GT (snapshotRows, 5);
    EXPECT_GT (sectionRows, snapshotRows + 3);

    button.setEnabled (false);
    // A disabled pattern button draws no text at all.
    EXPECT_EQ (inkRows (button, juce::Colours::yellow), 0);
    const auto face = renderComponent (button).getPixelAt (5, 5);
    // Its face is the button colour at half alpha, within a tolerance of 4.
    EXPECT_TRUE (colourNear (face, dark.withMultipliedAlpha (0.5f), 4)) << face.toString();
    button.setLookAndFeel (nullptr);
}

TEST_F (FooterLookAndFeel, SectionTitlesAreSizedByTheirText)
{
    ZvCLAF_SectionLabel look;
    juce::Label label;
    label.setLookAndFeel (&look);
    label.setBounds (0, 0, 200, 40);
    label.setColour (juce::Label::backgroundColourId, grey);
    label.setColour (juce::Label::textColourId, light);

    label.setText ("OUTPUT", juce::dontSendNotification);
    // An inset of 2 skips the frame, so only the letters are counted.
    const auto outputRows = inkRows (label, light, 2); // inside the frame
    label.setText ("CHAINER", juce::dontSendNotification);
    const auto chainerRows = inkRows (label, light, 2);

    // CHAINER's text height must be about 0.45 / 0.62 (about 0.73) of OUTPUT's, give or take 0.15,
    // so the look sizes each title by its text.
    EXPECT_NEAR ((double) chainerRows / outputRows, 0.45 / 0.62, 0.15);
    label.setLookAndFeel (nullptr);
}

TEST_F (FooterLookAndFeel, TickBoxAndStartSizeArrow)
{
    ZvCLAF_TickButton tickLook;
    juce::ToggleButton toggle ("SyncToHostPos");
    toggle.setLookAndFeel (&tickLook);
    toggle.setBounds (0, 0, 160, 30);
    toggle.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);
    toggle.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::blue);
    toggle.setColour (juce::ToggleButton::textColourId, juce::Colours::lime);

    const auto boxArea = juce::Rectangle<int> (0, 0, 30, 30);
    // An unticked box is drawn in the disabled tick colour, and the tick colour appears only once
    // the box is ticked.
    EXPECT_EQ (countInk (renderComponent (toggle), boxArea, juce::Colours::red), 0);
    EXPECT_GT (countInk (renderComponent (toggle), boxArea, juce::Colours::blue), 10);
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (countInk (renderComponent (toggle), boxArea, juce::Colours::red), 10);
    EXPECT_GT (countIn (toggle, juce::Colours::lime, 0, 30), 10);

    // The sync switch's text is smaller than a tool switch's at the same height.
    const auto syncRows = inkRows (toggle, juce::Colours::lime);
    // Only the text changes, and "Slice" must be drawn taller than "SyncToHostPos" at the same
    // height.
    toggle.setButtonText ("Slice");
    EXPECT_GT (inkRows (toggle, juce::Colours::lime), syncRows);
    toggle.setLookAndFeel (nullptr);

    ZvCLAF_StartSizeMenu boxLook;
    juce::ComboBox box;
    box.setLookAndFeel (&boxLook);
    box.setBounds (0, 0, 100, 24);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    // Brightest pixel in the arrow area, x 78 to 93 and y 8 to 15, of the 100 by 24 box.
    const auto arrowBrightness = [&]
    {
        const auto image = renderComponent (box);
        float most = 0.0f;
        for (int x = 78; x < 94; ++x)
            for (int y = 8; y < 16; ++y)
                most = juce::jmax (most, image.getPixelAt (x, y).getBrightness());
        return most;
    };
    const auto enabled = arrowBrightness();
    box.setEnabled (false);
    const auto disabled = arrowBrightness();
    // Even with white set as the arrow colour, the enabled arrow must be near 0xe6 (about 0.90)
    // rather than 1.0. A disabled arrow must be near 0x33 (about 0.20).
    EXPECT_NEAR (enabled, 0xe6 / 255.0f, 0.08f);
    EXPECT_NEAR (disabled, 0x33 / 255.0f, 0.08f);
    box.setLookAndFeel (nullptr);
}

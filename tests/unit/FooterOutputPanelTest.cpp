#include "FooterTestRig.h"

using namespace kerfmill::test;

namespace
{
    class FooterOutputPanel : public FooterTest
    {
    protected:
        Kerfmill_Footer_DefPanel& outputPage()
        {
            makeStandaloneFooter();
            showPage (0);
            return footer->getOutputPanel();
        }

        /** Drags a slider's thumb to where `value` lies, with real mouse events. */
        static void dragTo (juce::Slider& slider, double value)
        {
            const auto y = (float) slider.getHeight() * 0.5f;
            const juce::Point<float> from (slider.getPositionOfValue (slider.getValue()), y);
            drag (slider, from, { slider.getPositionOfValue (value), y });
        }
    };
}

TEST_F (FooterOutputPanel, SlidersFollowAndSetTheirHostParameters)
{
    auto& page = outputPage();

    struct Row { juce::Slider& slider; const char* id; float automated; float dragged; float tolerance; };
    const Row rows[] { { page.widthSlider, "out_width", 1.6f, 0.4f, 0.03f },
                       { page.gainSlider, "out_gain", 9.0f, 3.0f, 0.15f },
                       { page.levelSlider, "out_lev", 0.25f, 0.8f, 0.015f } };

    for (const auto& row : rows)
    {
        automate (row.id, row.automated);
        EXPECT_FLOAT_EQ ((float) row.slider.getValue(), row.automated) << row.id;

        dragTo (row.slider, row.dragged);
        EXPECT_NEAR (plainValue (row.id), row.dragged, row.tolerance) << row.id;
    }

    // The limiter switch follows out_limit and sets it with a click.
    automate ("out_limit", 1.0f);
    EXPECT_TRUE (page.limiterButton.getToggleState());
    clickButton (page.limiterButton);
    EXPECT_FALSE (page.limiterButton.getToggleState());
    EXPECT_EQ (plainValue ("out_limit"), 0.0f);

    // The effect-bypass button is never shown and reaches no parameter.
    EXPECT_TRUE (page.bypassButton.getBounds().isEmpty());
}

TEST_F (FooterOutputPanel, WidthSnapsToItsNeutralValueOnlyStrictlyInsideTheBand)
{
    auto& page = outputPage();

    struct Case { double in, out; };
    for (const auto& c : { Case { 0.94, 0.94 }, Case { 0.95, 0.95 }, Case { 0.951, 1.0 }, Case { 1.03, 1.0 },
                           Case { 1.049, 1.0 }, Case { 1.05, 1.05 }, Case { 1.5, 1.5 } })
        EXPECT_EQ (page.widthSlider.snapValue (c.in, juce::Slider::absoluteDrag), c.out) << c.in;

    automate ("out_width", 0.2f);
    dragTo (page.widthSlider, 1.03);
    EXPECT_EQ (plainValue ("out_width"), 1.0f);
}

TEST_F (FooterOutputPanel, LayoutOfTheColumnsAtAHundredPixels)
{
    auto& page = outputPage();
    page.setSize (100, 100);

    EXPECT_EQ (page.widthSlider.getX(), 29 + 1 + 8);
    EXPECT_EQ (page.gainSlider.getX(), 38 + 11 + 2);
    EXPECT_EQ (page.levelSlider.getX(), 51 + 11 + 2);
    for (auto* slider : { (juce::Slider*) &page.widthSlider, &page.gainSlider, &page.levelSlider })
        EXPECT_EQ (slider->getWidth(), 11);

    // Each caption sits on its slider's column, above it.
    EXPECT_EQ (page.gainLabel.getX(), page.gainSlider.getX());
    EXPECT_LE (page.gainLabel.getBottom(), page.gainSlider.getY());

    // The footer's own size at the base window size.
    page.setSize (1033, 77);
    EXPECT_EQ (page.sectionLabel.getBounds(), juce::Rectangle<int> (299, 7, 87, 30));
    EXPECT_EQ (page.lockButton.getBounds(), juce::Rectangle<int> (299, 46, 87, 23));
    EXPECT_EQ (page.meterUnit.getBounds(), juce::Rectangle<int> (947, 7, 61, 64));
}

TEST_F (FooterOutputPanel, LockButtonSetsTheProcessorsFlagThroughTheEditor)
{
    auto& lock = makeFooterInEditor().getOutputLockButton();
    showPage (0);

    clickButton (lock);
    EXPECT_TRUE (processor.isOutputLocked.load());
    clickButton (lock);
    EXPECT_FALSE (processor.isOutputLocked.load());

    // Outside a window the button still toggles, but no flag changes.
    auto& standaloneLock = makeStandaloneFooter().getOutputLockButton();
    showPage (0);
    clickButton (standaloneLock);
    EXPECT_TRUE (standaloneLock.getToggleState());
    EXPECT_FALSE (processor.isOutputLocked.load());
}

TEST_F (FooterOutputPanel, MetersLightForPositiveAndNegativePeaksAndFallBack)
{
    auto& page = outputPage();
    auto& left = processor.meterLeft;
    auto& right = processor.meterRight;
    ASSERT_EQ (left.getParentComponent(), &page.meterUnit);

    // What the audio callback hands the meters: a positive signal left, one that only goes
    // negative right, each about full scale (14 of 16 segments).
    const std::vector<float> positive (512, 0.9f), negative (512, -1.0f), silence (512, 0.0f);
    const auto feed = [&] (const std::vector<float>& l, const std::vector<float>& r)
    {
        left.copySamples (l.data(), (int) l.size());
        right.copySamples (r.data(), (int) r.size());
    };

    EXPECT_TRUE (pumpUntil ([&] { feed (positive, negative); return left.getLitSegments() == 14 && right.getLitSegments() == 14; }, 3000))
        << left.getLitSegments() << " " << right.getLitSegments();

    // The lit part shows from the bottom up in the unit's colours.
    const auto image = renderComponent (page);
    const auto litLow = juce::Colour (Kerfmill_Theme().colours[0]).darker (0.55f);
    for (auto* meter : { &left, &right })
    {
        auto area = meter->getBounds() + page.meterUnit.getPosition();
        EXPECT_GT (countPixels (image, area.removeFromBottom (area.getHeight() / 3), litLow), 0);
    }

    EXPECT_TRUE (pumpUntil ([&] { feed (silence, silence); return left.getLitSegments() == 0 && right.getLitSegments() == 0; }, 5000));
}

TEST_F (FooterOutputPanel, MeterThreadRunsWhileTheOutputPageExists)
{
    EXPECT_FALSE (processHasThreadNamed ("Meter Thread"));

    makeStandaloneFooter();
    showPage (1);
    // The thread names itself once it runs, which may be a moment after it was started.
    EXPECT_TRUE (kerfmill::test::pumpUntil ([] { return processHasThreadNamed ("Meter Thread"); }, 2000));

    footer.reset();
    EXPECT_FALSE (processHasThreadNamed ("Meter Thread"));
}

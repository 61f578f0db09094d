/*
 * Tests the footer's page selector: which page a footer opens on from the "footer_panel" value in
 * the UI state tree, how the two selector buttons switch pages and write that value back, and that
 * a reopened window restores the page last shown. The two helpers check a whole page state at
 * once: one panel visible and enabled, the other hidden and disabled, and only the matching
 * selector toggled on. A footer inside an editor stores each choice, while a standalone footer
 * switches pages but stores nothing. The last test renders both pages at scale 1 and 2 and samples
 * pixels against the theme's colours.
 */
#include "FooterTestRig.h"

using namespace kerfmill::test;

namespace
{
    using FooterPanel = FooterTest;

    // The output page counts as shown only when all six conditions hold, so a half-switched state,
    // such as both panels visible or both selectors on, fails the check.
    bool showsOutputPage (Kerfmill_FooterPanelMain& f)
    {
        return f.getOutputPanel().isVisible() && f.getOutputPanel().isEnabled()
               && ! f.getPatternPanel().isVisible() && ! f.getPatternPanel().isEnabled()
               && f.getSelectorButton (0).getToggleState() && ! f.getSelectorButton (1).getToggleState();
    }

    // Mirror of showsOutputPage with the panels and selector indices swapped.
    bool showsPatternPage (Kerfmill_FooterPanelMain& f)
    {
        return f.getPatternPanel().isVisible() && f.getPatternPanel().isEnabled()
               && ! f.getOutputPanel().isVisible() && ! f.getOutputPanel().isEnabled()
               && f.getSelectorButton (1).getToggleState() && ! f.getSelectorButton (0).getToggleState();
    }
}

TEST_F (FooterPanel, OpensOnTheStoredPage)
{
    struct Case { juce::var stored; int page; };
    // The expected pages for getStoredPanelIndex: 1.0 gives 1, 0.0 gives 0, a string gives 0, 2.5
    // gives 1 and -1 gives 0.
    for (const auto& c : { Case { 1.0, 1 }, Case { 0.0, 0 }, Case { "text", 0 }, Case { 2.5, 1 }, Case { -1, 0 } })
    {
        uiState().setProperty ("footer_panel", c.stored, nullptr);
        EXPECT_EQ (Kerfmill_FooterPanelMain::getStoredPanelIndex (processor.getValueTreeState().state), c.page);

        auto& f = makeFooterInEditor();
        f.setActivePanelIndex (c.page); // as the window does when it builds the footer

        // The opening click lands asynchronously and stores the page again, as a whole number.
        EXPECT_TRUE (pumpUntil ([&] { return c.page == 1 ? showsPatternPage (f) : showsOutputPage (f); }, 1000))
            << c.stored.toString();
        // The stored value must be a whole number after the opening click, even when it was "text"
        // or 2.5 before it, so each stored value is rewritten to the page shown.
        EXPECT_TRUE (uiState()["footer_panel"].isInt());
        EXPECT_EQ ((int) uiState()["footer_panel"], c.page);
    }
}

TEST_F (FooterPanel, SelectorClicksSwitchPagesAndStoreTheChoice)
{
    auto& f = makeFooterInEditor();
    waitForOpeningClick();

    // At the base footer size of 1160 x 77, the selectors split a 127-pixel column into two rows
    // of 38 (y 0 to 38 and 38 to 76). Both pages fill the remaining 1160 - 127 = 1033 pixels with
    // identical bounds, so only visibility tells them apart.
    EXPECT_EQ (f.getSelectorButton (0).getBounds(), juce::Rectangle<int> (0, 0, 127, 38));
    EXPECT_EQ (f.getSelectorButton (1).getBounds(), juce::Rectangle<int> (0, 38, 127, 38));
    EXPECT_EQ (f.getOutputPanel().getBounds(), juce::Rectangle<int> (127, 0, 1033, 77));
    EXPECT_EQ (f.getPatternPanel().getBounds(), juce::Rectangle<int> (127, 0, 1033, 77));

    clickButton (f.getSelectorButton (1));
    EXPECT_TRUE (showsPatternPage (f));
    EXPECT_EQ ((int) uiState()["footer_panel"], 1);
    // The snapshot area is laid out once the pattern page is shown.
    EXPECT_FALSE (f.getPatternPanel().getSnapshotArea().isEmpty());

    clickButton (f.getSelectorButton (0));
    EXPECT_TRUE (showsOutputPage (f));
    EXPECT_EQ ((int) uiState()["footer_panel"], 0);

    // "MAIN" while it is selected stays selected and stores 0 again.
    uiState().setProperty ("footer_panel", "something else", nullptr);
    // The stored value was just overwritten with a string, so a stored 0 after this click proves
    // that the click wrote it again.
    clickButton (f.getSelectorButton (0));
    EXPECT_TRUE (showsOutputPage (f));
    EXPECT_EQ ((int) uiState()["footer_panel"], 0);
}

TEST_F (FooterPanel, ReopenedWindowShowsThePageLeftShowing)
{
    makeFooterInEditor();
    waitForOpeningClick();
    clickButton (footer->getSelectorButton (1));
    // The footer is destroyed before the editor it sits in, the same order the rig's own resets
    // use.
    footer.reset();
    editor.reset();

    auto& reopened = makeFooterInEditor();
    // Does what the window does when it builds the footer: reads the stored index and passes it
    // on.
    reopened.setActivePanelIndex (Kerfmill_FooterPanelMain::getStoredPanelIndex (processor.getValueTreeState().state));
    // The first check accepts the page if it is already showing; otherwise the test waits for the
    // opening click to land.
    EXPECT_TRUE (showsPatternPage (reopened) || pumpUntil ([&] { return showsPatternPage (reopened); }, 1000));

    // Outside a window the page still switches, but nothing is stored.
    uiState().setProperty ("footer_panel", 1, nullptr);
    makeStandaloneFooter();
    waitForOpeningClick();
    clickButton (footer->getSelectorButton (0));
    EXPECT_TRUE (showsOutputPage (*footer));
    // The footer is standalone, so the stored 1 survives the click on "MAIN".
    EXPECT_EQ ((int) uiState()["footer_panel"], 1);
}

TEST_F (FooterPanel, SnapshotsOfBothPagesAtOneAndTwoTimes)
{
    const auto& colours = Kerfmill_Theme().colours;
    auto& f = makeStandaloneFooter();
    waitForOpeningClick();

    for (const float scale : { 1.0f, 2.0f })
    {
        // Maps base-size coordinates into the scaled snapshot by truncation, for example (4, 72)
        // at 2x becomes (8, 144). scaledArea rounds a whole rectangle instead.
        const auto at = [scale] (int x, int y) { return juce::Point<int> ((int) ((float) x * scale), (int) ((float) y * scale)); };
        const auto pixel = [&at] (const juce::Image& image, int x, int y) { const auto p = at (x, y); return image.getPixelAt (p.x, p.y); };
        const auto scaledArea = [scale] (juce::Rectangle<int> r) { return (r.toFloat() * scale).toNearestInt(); };
        const auto percent = juce::String ((int) (scale * 100.0f));

        clickButton (f.getSelectorButton (0));

        // Meters showing a signal: left about -6 dB, right (negative only) about -12 dB.
        const std::vector<float> left (512, 0.5f), right (512, -0.25f);
        // The meters are fed repeatedly until they settle: 0.5 on the left should light 12
        // segments, and -0.25 on the right should light 10.
        ASSERT_TRUE (pumpUntil ([&]
        {
            processor.meterLeft.copySamples (left.data(), 512);
            processor.meterRight.copySamples (right.data(), 512);
            return processor.meterLeft.getLitSegments() == 12 && processor.meterRight.getLitSegments() == 10;
        }, 3000));

        const auto output = saveSnapshot (f, "footer_output_" + percent, scale);
        // At 2x the snapshot is 1160 × 2 = 2320 pixels wide.
        EXPECT_EQ (output.getWidth(), (int) (footerWidth * scale));
        // Selector column: "MAIN" on, "PATTERN" off; page background; the lock in its off colour.
        EXPECT_TRUE (colourNear (pixel (output, 4, 4), colours[0].darker (0.6f)));
        EXPECT_TRUE (colourNear (pixel (output, 4, 72), colours[5].darker (0.3f)));
        EXPECT_TRUE (colourNear (pixel (output, 130, 40), colours[5]));
        auto& page = f.getOutputPanel();
        EXPECT_GT (countPixels (output, scaledArea (page.lockButton.getBounds() + page.getPosition()), colours[13]), 10);
        // Caption and section texts are drawn in the text colour.
        EXPECT_GT (countPixels (output, scaledArea (page.gainLabel.getBounds() + page.getPosition()), colours[0], 40), 5);
        EXPECT_GT (countPixels (output, scaledArea (page.sectionLabel.getBounds() + page.getPosition()), colours[0], 40), 20);

        clickButton (f.getSelectorButton (1));
        const auto pattern = saveSnapshot (f, "footer_pattern_" + percent, scale);
        auto& patternPage = f.getPatternPanel();
        // Button bounds are relative to the snapshot panel, which is relative to the page, so both
        // positions are added to get footer coordinates.
        const auto origin = patternPage.getPosition() + patternPage.snapshotPanel.getPosition();
        const auto first = patternPage.snapshotPanel.getButton (0).getBounds() + origin;
        const auto second = patternPage.snapshotPanel.getButton (1).getBounds() + origin;
        // After the switch, the bottom selector ("PATTERN") takes the on colour.
        EXPECT_TRUE (colourNear (pixel (pattern, 4, 72), colours[0].darker (0.6f)));
        // Snapshot 0 is selected, so the first button is drawn in its on colour and the second in
        // its off colour.
        EXPECT_TRUE (colourNear (pixel (pattern, first.getX() + 4, first.getY() + 3), colours[0].brighter (0.1f)));
        EXPECT_TRUE (colourNear (pixel (pattern, second.getX() + 4, second.getY() + 3), colours[13]));
        // Button numbers and the copy hint are written.
        EXPECT_GT (countPixels (pattern, scaledArea (second), colours[0].darker (0.35f), 40), 3);
        EXPECT_GT (countPixels (pattern, scaledArea (patternPage.copyHintLabel.getBounds() + patternPage.getPosition()), colours[0], 40), 30);
    }
}

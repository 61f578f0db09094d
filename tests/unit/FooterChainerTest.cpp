/*
 * Tests the chainer controls on the footer's pattern page. These cover section buttons that show
 * sixteen step boxes at a time, start and size boxes that light a range wrapping past slot 63, an
 * LED marker that follows processor.chainPosition, and the rule that none of these touch a plugin
 * parameter. Each test builds a standalone footer through patternPage, which shows page 1 and
 * gives the chainer components bounds. Input is driven as a user or the sequencer would drive it,
 * and the message loop is then pumped until the LED's position and animation have settled.
 */
#include "FooterTestRig.h"
#include <numeric>

using namespace kerfmill::test;

namespace
{
    class FooterChainer : public FooterTest
    {
    protected:
        // Builds the footer, switches to page 1 and returns its pattern panel with usable bounds
        // on the chainer parts.
        Kerfmill_Footer_PatternPanel& patternPage()
        {
            makeStandaloneFooter();
            showPage (1);
            auto& page = footer->getPatternPanel();

            // The page gives the chainer no room; events need a place to land, so tests do.
            page.sectionPanel.setBounds (500, 5, 60, 60);
            page.chainerPowerButton.setBounds (570, 5, 30, 30);
            // 160 pixels over one section of 16 slots gives cells 10 pixels wide, which the cell
            // positions in the LED tests rely on.
            page.chainLed.setBounds (610, 5, 160, 10); // cells of 10 pixels
            return page;
        }

        // Snapshot of every processor parameter in processor order, compared as a whole so a
        // change to any single one fails the test.
        std::vector<float> allParameterValues()
        {
            std::vector<float> values;
            for (auto* p : processor.getParameters())
                values.push_back (p->getValue());
            return values;
        }

        /** Sets the chain position as the sequencer does and waits until the LED shows
            `shown` (-1: no slot) with its marker at rest. */
        void moveChainTo (int position, int shown)
        {
            auto& led = footer->getPatternPanel().chainLed;
            // Assigned directly, as the sequencer does, without touching any control.
            processor.chainPosition = position;
            // Waits for both the shown slot and the end of the marker's animation, because bounds
            // and alpha are only final once animation stops.
            EXPECT_TRUE (pumpUntil ([&] { return led.ledPosition == shown && ! led.ledAnimator.isAnimating(); }, 2000))
                << position;
        }

        /** Counts moves and resizes of a component. */
        struct MoveCounter : public juce::ComponentListener
        {
            explicit MoveCounter (juce::Component& c) : component (c) { component.addComponentListener (this); }
            ~MoveCounter() override { component.removeComponentListener (this); }
            // Counts every move or resize callback, so even a move back to the same place is seen.
            void componentMovedOrResized (juce::Component&, bool, bool) override { ++moves; }
            juce::Component& component;
            int moves = 0;
        };
    };
}

TEST_F (FooterChainer, SectionButtonShowsItsSixteenStepBoxes)
{
    auto& page = patternPage();
    EXPECT_TRUE (page.chainStepBoxes[0].isVisible());
    // Box 16 opens the second section, so only the first section is shown at start.
    EXPECT_FALSE (page.chainStepBoxes[16].isVisible());

    // Button 2 is the third section. Its one-based label "33 - 48" covers boxes 32 to 47 counted
    // from zero.
    clickButton (page.sectionPanel.getButton (2)); // "33 - 48"

    EXPECT_EQ (page.sectionPanel.getButton (2).getButtonText(), "33 - 48");
    EXPECT_TRUE (page.sectionPanel.getButton (2).getToggleState());
    EXPECT_EQ (page.sectionPanel.getCurrentSection(), 2);
    for (int i = 0; i < Kerfmill_Footer_PatternPanel::numChainSteps; ++i)
        EXPECT_EQ (page.chainStepBoxes[(size_t) i].isVisible(), i >= 32 && i < 48) << i;
    // The LED switches to the same section as the boxes.
    EXPECT_EQ (page.chainLed.ledSection, 2);
}

TEST_F (FooterChainer, StartAndSizeLightTheChainRangeWrappingAtTheEnd)
{
    auto& page = patternPage();

    struct Case { int startItem, sizeItem; std::vector<int> lit; }; // items count from 0, -1 for none
    std::vector<int> all (64);
    std::iota (all.begin(), all.end(), 0);
    // Size item n lights n + 1 boxes from the start, wrapping after 63. For example, start 60 with
    // size item 5 gives 60, 61, 62, 63, 0, 1. With no start, lighting begins at 0, and with no
    // size nothing is lit.
    const Case cases[] { { 60, 5, { 60, 61, 62, 63, 0, 1 } }, { 0, 63, all }, { 0, 0, { 0 } },
                         { 9, 2, { 9, 10, 11 } }, { -1, 2, { 0, 1, 2 } }, { 9, -1, {} } };

    for (const auto& c : cases)
    {
        // A user's picks, each delivering the boxes' change action.
        page.chainStartBox.setSelectedId (0, juce::dontSendNotification);
        page.chainSizeBox.setSelectedId (0, juce::dontSendNotification);
        page.chainStartBox.setSelectedItemIndex (c.startItem, juce::sendNotificationSync);
        page.chainSizeBox.setSelectedItemIndex (c.sizeItem, juce::sendNotificationSync);

        for (int i = 0; i < 64; ++i)
        {
            const auto isLit = std::find (c.lit.begin(), c.lit.end(), i) != c.lit.end();
            // Lit boxes are fully opaque and the others are drawn at 0.1 alpha.
            EXPECT_NEAR (page.chainStepBoxes[(size_t) i].getAlpha(), isLit ? 1.0f : 0.1f, 0.01f)
                << "start " << c.startItem << " size " << c.sizeItem << " box " << i;
        }
    }
}

TEST_F (FooterChainer, ChainerControlsReachNoParameter)
{
    auto& page = patternPage();
    const auto before = allParameterValues();

    clickButton (page.chainerPowerButton);
    page.hostSyncButton.setToggleState (true, juce::sendNotificationSync);
    page.chainIncrementBox.setSelectedId (2, juce::sendNotificationSync);
    page.chainStartBox.setSelectedId (5, juce::sendNotificationSync);
    page.chainSizeBox.setSelectedId (9, juce::sendNotificationSync);
    page.chainStepBoxes[3].setSelectedId (12, juce::sendNotificationSync);
    clickButton (page.sectionPanel.getButton (3));
    // Lets any asynchronous work from the clicks and picks run before the parameters are compared
    // again.
    pumpFor (50);

    EXPECT_EQ (allParameterValues(), before);
}

TEST_F (FooterChainer, LedFollowsTheChainPositionWithinItsSection)
{
    auto& led = patternPage().chainLed;
    auto& marker = led.ledLabel;
    // The rectangle of the i-th 10-pixel cell in the LED's own coordinates.
    const auto cell = [] (int i) { return juce::Rectangle<int> (i * 10, 0, 10, 10); };

    moveChainTo (5, 5);
    EXPECT_EQ (marker.getBounds(), cell (5));
    EXPECT_TRUE (marker.isVisible());
    EXPECT_EQ (marker.getAlpha(), 1.0f);

    {
        // The same position again moves nothing.
        MoveCounter moves (marker);
        // A new var holding the same number must not count as a change, so the marker must not
        // move at all.
        processor.chainPosition.setValue (juce::var (5.0)); // a new var, the same number
        pumpFor (60);
        EXPECT_EQ (moves.moves, 0);
    }

    // Outside the section, and with the transport stopped: the marker fades out at cell 0.
    for (int outside : { 20, -1 })
    {
        // Returning to slot 3 first means each outside value starts from a visible marker that
        // then has to fade.
        moveChainTo (3, 3);
        moveChainTo (outside, -1);
        // Slot 20 lies in the second section while the first is shown, and -1 stands for a stopped
        // transport. In both cases the marker parks at cell 0, fully transparent.
        EXPECT_EQ (marker.getBounds(), cell (0)) << outside;
        EXPECT_EQ (marker.getAlpha(), 0.0f) << outside;
    }

    // The second section stands for slots 16..31.
    footer->getPatternPanel().showChainSection (1);
    moveChainTo (20, 20);
    // Slot 20 is the fifth slot of section 1 (20 - 16 = 4), so the marker sits at x 40.
    EXPECT_EQ (marker.getBounds(), cell (4));
    EXPECT_EQ (marker.getAlpha(), 1.0f);
}

TEST_F (FooterChainer, PowerOnPlacesTheMarkerAnewAndPowerOffHidesTheRow)
{
    auto& page = patternPage();
    auto& led = page.chainLed;

    clickButton (page.chainerPowerButton); // on
    moveChainTo (7, 7);

    clickButton (page.chainerPowerButton); // off
    EXPECT_FALSE (led.isVisible());
    // Powering off hides the LED row and clears the shown slot to -1.
    EXPECT_EQ (led.ledPosition, -1);

    // The marker is deliberately misplaced so the test can see power-on place it again rather than
    // keep stale bounds.
    led.ledLabel.setBounds (0, 0, 1, 1);
    clickButton (page.chainerPowerButton); // on again, at the position it had
    EXPECT_TRUE (led.isVisible());
    // Slot 7 in the first section puts the marker at x 70.
    EXPECT_TRUE (pumpUntil ([&] { return led.ledPosition == 7 && led.ledLabel.getBounds() == juce::Rectangle<int> (70, 0, 10, 10); }, 1000));
}

TEST_F (FooterChainer, LedIgnoresChangesWhileThePatternPageIsHidden)
{
    auto& led = patternPage().chainLed;
    moveChainTo (2, 2);

    // Page 0 is shown, so the pattern page and its LED are hidden.
    footer->setActivePanelIndex (0);
    processor.chainPosition = 9;
    pumpFor (100);
    // The LED kept slot 2, so changes to chainPosition are ignored while its page is hidden.
    EXPECT_EQ (led.ledPosition, 2);
}

/*
 * Tests the pattern page's snapshot buttons and its copy menu against the processor's pattern
 * store. writeSnapshot loads a tree with known step and sequence values into one snapshot, and
 * hostParametersShow checks whether the host parameters now carry those values. The tests cover
 * selecting by click, ignoring a click on the already-selected button, following host automation
 * arriving from another thread, the page layout, the menu's contents, what a copy changes, and the
 * right-click path. That path opens a pop-up window only for a footer inside an editor;
 * desktopComponents and newDesktopWindow detect the pop-up by comparing desktop windows before and
 * after.
 */
#include "FooterTestRig.h"
#include "editor/SnapshotCopyMenu.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    class FooterPatternPanel : public FooterTest
    {
    protected:
        // inEditor picks the editor-hosted footer, which the right-click copy menu needs; a
        // standalone footer opens no menu.
        Kerfmill_Footer_PatternPanel& patternPage (bool inEditor = false)
        {
            if (inEditor)
                makeFooterInEditor();
            else
                makeStandaloneFooter();
            // Page 1 is the pattern page.
            showPage (1);
            return footer->getPatternPanel();
        }

        StepData& store() { return processor.engine->getPatternStore(); }

        /** Gives snapshot `k` step values and a window of its own, as a loaded state would. */
        void writeSnapshot (int k, int slice)
        {
            // Starts from a copy of the snapshot defaults, so every key not set below keeps its
            // default value and the defaults tree itself is left unchanged.
            auto tree = store().snapshotDefaults->defaultSnapState.createCopy();
            // Steps 1 to 4 each get one lane value; these keys match the parameter ids that
            // hostParametersShow reads.
            tree.setProperty ("grid_slicestep1", slice, nullptr);
            tree.setProperty ("grid_onoffstep2", 0, nullptr);
            tree.setProperty ("grid_revstep3", 1, nullptr);
            tree.setProperty ("grid_volstep4", 0.5, nullptr);
            tree.setProperty ("seq_dir", 3, nullptr);
            tree.setProperty ("seq_size", 7, nullptr);
            // Loading fills both the snapshot's state tree and its per-step fields, both of which
            // later tests read.
            store().loadSnapStateFromValueTree (k, tree);
        }

        /** The host parameters that show snapshot `k`'s values as written by writeSnapshot. */
        bool hostParametersShow (int slice)
        {
            // Exact float comparison is sound here because every value is a whole number or 0.5.
            return plainValue ("grid_slicestep1") == (float) slice && plainValue ("grid_onoffstep2") == 0.0f
                   && plainValue ("grid_revstep3") == 1.0f && plainValue ("grid_volstep4") == 0.5f
                   && plainValue ("seq_dir") == 3.0f && plainValue ("seq_size") == 7.0f;
        }

        static std::vector<juce::Component*> desktopComponents()
        {
            std::vector<juce::Component*> result;
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                result.push_back (desktop.getComponent (i));
            return result;
        }

        /** A window that appeared on the desktop since `before`, or nullptr. */
        static juce::Component* newDesktopWindow (const std::vector<juce::Component*>& before)
        {
            for (auto* c : desktopComponents())
                if (std::find (before.begin(), before.end(), c) == before.end())
                    return c;
            return nullptr;
        }
    };
}

TEST_F (FooterPatternPanel, ClickingASnapshotButtonSelectsAndRecallsIt)
{
    auto& buttons = patternPage().snapshotPanel;
    writeSnapshot (3, 7);

    // Buttons are indexed from zero, so button 3 selects snapshot 3 and ptrn_snap becomes 3.
    clickButton (buttons.getButton (3));

    EXPECT_EQ (plainValue ("ptrn_snap"), 3.0f);
    EXPECT_TRUE (buttons.getButton (3).getToggleState());
    EXPECT_FALSE (buttons.getButton (0).getToggleState());
    // The recalled values reach the host parameters asynchronously, so the test pumps for them.
    EXPECT_TRUE (pumpUntil ([&] { return hostParametersShow (7); }, 2000));
    EXPECT_EQ (processor.engine->getSequencer().getCurrentSnapshot(), 3);
}

TEST_F (FooterPatternPanel, ClickingTheSelectedButtonSendsNothing)
{
    auto& buttons = patternPage().snapshotPanel;
    // ptrn_snap already sits at 0, so any announced change would come from the click itself.
    ParameterChangeCounter changes (processor.getValueTreeState(), "ptrn_snap");

    clickButton (buttons.getButton (0));

    EXPECT_TRUE (buttons.getButton (0).getToggleState());
    EXPECT_EQ (changes.count.load(), 0);
}

TEST_F (FooterPatternPanel, AutomationLightsTheMatchingButtonWithoutSendingBack)
{
    auto& buttons = patternPage().snapshotPanel;
    ParameterChangeCounter changes (processor.getValueTreeState(), "ptrn_snap");

    // Host automation arrives on another thread.
    std::thread host ([this] { automate ("ptrn_snap", 17.0f); });
    // The panel has to carry this change over to the message thread, which is why the checks that
    // follow pump until the button lights.
    host.join();

    EXPECT_TRUE (pumpUntil ([&] { return buttons.getButton (17).getToggleState(); }, 2000));
    EXPECT_EQ (buttons.getCurrentIndex(), 17);
    EXPECT_FALSE (buttons.getButton (0).getToggleState());
    pumpFor (50);
    // Exactly one change is expected, the automation's own; a second one would mean the panel
    // echoed the value back.
    EXPECT_EQ (changes.count.load(), 1);
    EXPECT_EQ (plainValue ("ptrn_snap"), 17.0f);
}

TEST_F (FooterPatternPanel, LayoutAtAThousandByAHundred)
{
    auto& page = patternPage();
    page.setSize (1000, 100);

    // At 1000 x 100 the hint and snapshot areas share x 7 and width 374; the hint covers y 3 to 26
    // and the snapshots y 29 to 93.
    EXPECT_EQ (page.getHintArea(), juce::Rectangle<int> (7, 3, 374, 23));
    EXPECT_EQ (page.getSnapshotArea(), juce::Rectangle<int> (7, 29, 374, 64));
    EXPECT_EQ (page.copyHintLabel.getBounds(), page.getHintArea());
    EXPECT_EQ (page.snapshotPanel.getBounds(), page.getSnapshotArea());

    auto& buttons = page.snapshotPanel;
    // Buttons are 30 wide on a 30-pixel pitch: button 11 sits at 7 + 11 × 30 = 337, and button 12
    // wraps to the second row at y 1 + 32 = 33, so there are 12 per row.
    EXPECT_EQ (buttons.getButton (0).getBounds(), juce::Rectangle<int> (7, 1, 30, 32));
    EXPECT_EQ (buttons.getButton (11).getPosition(), juce::Point<int> (337, 1));
    EXPECT_EQ (buttons.getButton (12).getPosition(), juce::Point<int> (7, 33));

    // The chainer's controls get no room.
    for (auto* c : { (juce::Component*) &page.chainerLabel, (juce::Component*) &page.chainerPowerButton,
                     (juce::Component*) &page.hostSyncButton, (juce::Component*) &page.chainStartBox,
                     (juce::Component*) &page.chainStepBoxes[0], (juce::Component*) &page.sectionPanel,
                     (juce::Component*) &page.chainLed })
        EXPECT_TRUE (c->getBounds().isEmpty());
}

TEST_F (FooterPatternPanel, CopyMenuListsEveryOtherSnapshot)
{
    struct Case { int source; const char* title; };
    for (const auto& c : { Case { 4, "Copy pattern 5 & paste it to" }, Case { 23, "Copy pattern 24 & paste it to" },
                           Case { 0, "Copy pattern 1 & paste it to" } })
    {
        // The source index is zero-based, while the title and item ids count from 1, so source 4
        // reads "pattern 5".
        const auto menu = SnapshotCopyMenu::createMenu (c.source);
        juce::PopupMenu::MenuItemIterator top (menu);
        ASSERT_TRUE (top.next());
        EXPECT_EQ (top.getItem().text, c.title);
        ASSERT_NE (top.getItem().subMenu, nullptr);
        // The menu holds exactly one top-level entry.
        EXPECT_FALSE (top.next());

        std::vector<int> ids;
        juce::PopupMenu::MenuItemIterator items (*top.getItem().subMenu);
        while (items.next())
        {
            EXPECT_EQ (items.getItem().text, "Pattern " + juce::String (items.getItem().itemID));
            EXPECT_TRUE (items.getItem().isEnabled);
            ids.push_back (items.getItem().itemID);
        }

        // The expected ids are 1 to 24 without source + 1; for source 4 that is 23 ids with 5 left
        // out.
        std::vector<int> expected;
        for (int n = 1; n <= 24; ++n)
            if (n != c.source + 1)
                expected.push_back (n);
        EXPECT_EQ (ids, expected) << c.source;
    }
}

TEST_F (FooterPatternPanel, CopyOntoAnotherSnapshotMakesAnIndependentCopy)
{
    writeSnapshot (4, 9);
    // Lanes that are no host parameters travel with the copy too, as a state load brings them.
    auto source = store().snapshots[4].state.createCopy();
    source.setProperty ("groove_amt", 0.7, nullptr);
    source.setProperty ("grid_pitchstep3", 65, nullptr);
    store().loadSnapStateFromValueTree (4, source);
    ParameterChangeCounter changes (processor.getValueTreeState(), "grid_slicestep1");

    // A result of 0 copies nothing; snapshot 6's first slice step is read before the copy, so the
    // comparison after it shows a real change.
    EXPECT_FALSE (SnapshotCopyMenu::handleMenuResult (processor, 4, 0)); // dismissed
    EXPECT_EQ (store().snapshots[6].sliceStep[0].load(), 35);

    // Menu ids are one-based, so id 7 targets snapshot index 6.
    EXPECT_TRUE (SnapshotCopyMenu::handleMenuResult (processor, 4, 7));

    auto& from = store().snapshots[4];
    auto& to = store().snapshots[6];
    // Lanes without host parameters, such as groove_amt and grid_pitchstep3, arrive along with the
    // rest of the state.
    EXPECT_TRUE (to.state.isEquivalentTo (from.state));
    EXPECT_EQ (to.sliceStep[0].load(), 9);
    EXPECT_FALSE (to.onOffStep[1].load());
    EXPECT_EQ (to.seqDir.load(), 3);
    EXPECT_EQ (to.seqSize.load(), 7);
    EXPECT_EQ (to.grooveAmount.load(), 0.7);
    EXPECT_EQ (to.pitchStep[2].load(), 65);

    // Independent: a later change of the source leaves the copy alone.
    from.state.setProperty ("grid_slicestep1", 2, nullptr);
    EXPECT_EQ ((int) to.state["grid_slicestep1"], 9);

    // Nothing else changed: the selection, the current snapshot, the host parameters.
    pumpFor (50);
    // A copy onto an unselected snapshot neither selects it nor recalls it, and it sends no
    // parameter changes.
    EXPECT_EQ (plainValue ("ptrn_snap"), 0.0f);
    EXPECT_EQ ((int) processor.currentSnapshot.getValue(), 0);
    EXPECT_EQ (changes.count.load(), 0);
}

TEST_F (FooterPatternPanel, CopyOntoTheSelectedSnapshotRecallsIt)
{
    writeSnapshot (5, 11);
    ASSERT_EQ (plainValue ("ptrn_snap"), 0.0f);
    ASSERT_FALSE (hostParametersShow (11));

    // Id 1 targets snapshot 0, which is the selected one, so the copy recalls it as well; the host
    // parameters are checked before any pumping.
    EXPECT_TRUE (SnapshotCopyMenu::handleMenuResult (processor, 5, 1));

    // The grid's parameters show what now plays, and the recall wrote the same values back.
    EXPECT_TRUE (hostParametersShow (11));
    EXPECT_EQ (store().snapshots[0].sliceStep[0].load(), 11);
    pumpFor (50);
    // The snapshot's state tree receives the recalled values only after the message loop runs.
    EXPECT_EQ ((int) store().snapshots[0].state["grid_slicestep1"], 11);
}

TEST_F (FooterPatternPanel, RightClickOpensTheCopyMenuAndThePickCopies)
{
    auto& button = patternPage (true).snapshotPanel.getButton (4);
    writeSnapshot (4, 13);

    const auto before = desktopComponents();
    // Button 4 belongs to an editor-hosted footer, so the right-click opens the copy menu on the
    // desktop.
    rightClick (button, button.getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (button.getToggleState()); // the pop-up click is no button press

    juce::Component* menu = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (menu = newDesktopWindow (before)) != nullptr; }, 2000));

    // Keyboard through the menu: the sub-menu item, into it, down to "Pattern 7" (the sixth
    // entry: 1, 2, 3, 4, 6, 7), pick it.
    const auto withMenu = desktopComponents();
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    juce::Component* subMenu = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (subMenu = newDesktopWindow (withMenu)) != nullptr; }, 2000));
    for (int i = 0; i < 5; ++i)
        subMenu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    subMenu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // "Pattern 7" is snapshot index 6; snapshot 5 ("Pattern 6") keeps its earlier value, so
    // landing one entry off would fail the test.
    EXPECT_TRUE (pumpUntil ([&] { return store().snapshots[6].sliceStep[0].load() == 13; }, 2000));
    EXPECT_EQ ((int) store().snapshots[6].state["grid_slicestep1"], 13);
    EXPECT_EQ (store().snapshots[5].sliceStep[0].load(), 35);
}

TEST_F (FooterPatternPanel, PopUpClickOutsideAWindowDoesNothing)
{
    auto& button = patternPage().snapshotPanel.getButton (4);
    const auto before = desktopComponents();

    // This footer is standalone, so the right-click opens no window, selects nothing and leaves
    // ptrn_snap at 0.
    rightClick (button, button.getLocalBounds().getCentre().toFloat());
    pumpFor (100);

    EXPECT_EQ (newDesktopWindow (before), nullptr);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (plainValue ("ptrn_snap"), 0.0f);
}

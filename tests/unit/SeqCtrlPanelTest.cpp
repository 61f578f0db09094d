/*
 * Drives the main panel's sequencer strip through a MainPanelTestRig. Clicks, wheel turns and
 * drags must move host parameters, and host changes or a reopened window must show in the
 * controls. The Mono switch writes the sequencer's isMonoMode and the stored monomode property.
 * After every kind of state replacement, a click on it must toggle what plays, not what the switch
 * shows. The last tests pin the strip's layout at 1100 × 40 and check that a strip outside an
 * editor window ignores its actions.
 */
#include <gtest/gtest.h>
#include "core/ZvPluginMenuItems.h"
#include "editor/UndoStepScope.h"
#include "unit/MainPanelTestRig.h"
#include "views/Kerfmill_GridSeqMain.h"
#include <thread>

using namespace kerfmill::test;

namespace
{
    constexpr int numSteps = ParamIndex::numSteps;
    // A wheel turn moves a box by one item (the framework scales the delta by 5, needing more than 1).
    constexpr float wheelDown = -0.21f;
    constexpr float wheelUp = 0.21f;

    // Each call scrolls once at the box centre, moving one item.
    void turnWheel (juce::ComboBox& box, float delta, int turns)
    {
        for (int i = 0; i < turns; ++i)
            scrollWheel (box, box.getLocalBounds().getCentre().toFloat(), delta);
    }

    // Plain values of every slice step, for comparing before and after an undo.
    std::array<float, numSteps> sliceLane (MainPanelTestRig& rig)
    {
        std::array<float, numSteps> values {};
        for (int s = 0; s < numSteps; ++s)
            values[(size_t) s] = rig.plain (ParamIndex::sliceStep + s);
        return values;
    }
}

//==============================================================================
TEST (SeqCtrlPanel, EachControlMovesItsHostParameterAndFollowsItBack)
{
    MainPanelTestRig rig;
    auto& strip = rig.strip();
    auto& directions = strip.seqDirButton;

    // A negative expectedAfterUse marks the dragged knob, whose value is checked against the knob
    // instead.
    struct Case
    {
        const char* id;
        std::function<void()> useControl;
        float expectedAfterUse;
        float hostValue;
        std::function<bool()> controlShowsHostValue;
    };

    // Wheel-down raises the index, wheel-up lowers it: start goes from 0 to 4, size from 15 (shown
    // "Size 16") to 12. The text counts from 1, so host start 9 shows "Strt 10".
    const Case cases[] = {
        { "seq_dir", [&] { clickButton (directions.dirButtons[3]); }, 3.0f, 5.0f,
          [&] {
              for (int k = 0; k < SeqDirButton::numDirections; ++k)
                  if (directions.dirButtons[(size_t) k].getToggleState() != (k == 5))
                      return false;
              return directions.selectedIndex == 5;
          } },
        { "seq_strt", [&] { turnWheel (strip.startBox, wheelDown, 4); }, 4.0f, 9.0f,
          [&] { return strip.startBox.getText() == "Strt 10"; } },
        { "seq_size", [&] { turnWheel (strip.sizeBox, wheelUp, 3); }, 12.0f, 2.0f,
          [&] { return strip.sizeBox.getText() == "Size 3"; } },
        { "seq_spd", [&] { turnWheel (strip.speedBox, wheelDown, 3); }, 3.0f, 1.0f,
          [&] { return strip.speedBox.getText() == "Spd /2"; } },
        { "groove_amt",
          [&] {
              const auto centre = strip.shuffleKnob.getLocalBounds().getCentre().toFloat();
              drag (strip.shuffleKnob, centre, centre.translated (0.0f, -60.0f));
          },
          -1.0f, 0.42f, [&] { return std::abs (strip.shuffleKnob.getValue() - 0.42) < 1.0e-6; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        c.useControl();

        if (c.expectedAfterUse >= 0.0f)
        {
            EXPECT_TRUE (pumpUntil ([&] { return rig.plain (c.id) == c.expectedAfterUse; })) << rig.plain (c.id);
        }
        else
        {
            // Dragged: the parameter takes the knob's value, on the knob's grid of 0.01.
            EXPECT_TRUE (pumpUntil ([&] { return rig.plain (c.id) > 0.05f; })) << rig.plain (c.id);
            EXPECT_NEAR (rig.plain (c.id), strip.shuffleKnob.getValue(), 1.0e-6);
            EXPECT_NEAR (strip.shuffleKnob.getValue() * 100.0, std::round (strip.shuffleKnob.getValue() * 100.0), 1.0e-6);
        }

        // After the control moves the parameter, the host sets another value, and the control must
        // follow it.
        rig.setFromHost (c.id, c.hostValue);
        EXPECT_TRUE (pumpUntil (c.controlShowsHostValue));
    }
}

TEST (SeqCtrlPanel, ControlsShowTheParametersWhenTheWindowOpens)
{
    MainPanelTestRig rig;
    // Host values are set with the window open; reopen builds new controls, which must read the
    // parameters. Untouched size and speed show their defaults.
    rig.setFromHost ("seq_dir", 4.0f);
    rig.setFromHost ("seq_strt", 6.0f);
    rig.setFromHost ("groove_amt", 0.3f);
    rig.reopen();

    auto& strip = rig.strip();
    EXPECT_EQ (strip.seqDirButton.selectedIndex, 4);
    EXPECT_TRUE (strip.seqDirButton.dirButtons[4].getToggleState());
    EXPECT_EQ (strip.startBox.getText(), "Strt 7");
    EXPECT_EQ (strip.sizeBox.getText(), "Size 16");
    EXPECT_EQ (strip.speedBox.getText(), "Spd /1");
    EXPECT_NEAR (strip.shuffleKnob.getValue(), 0.3, 1.0e-6);
}

TEST (SeqCtrlPanel, ClickingTheSelectedDirectionSendsNothing)
{
    MainPanelTestRig rig;
    auto& directions = rig.strip().seqDirButton;

    // Counts every value change of the parameter it listens to.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
        int changes = 0;
    } counter;

    auto* direction = rig.state().getParameter ("seq_dir");
    direction->addListener (&counter);

    // Button 0 is already selected, so the click must change nothing.
    clickButton (directions.dirButtons[0]);
    pumpFor (100);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_TRUE (directions.dirButtons[0].getToggleState());

    clickButton (directions.dirButtons[1]);
    // Exactly one change arrives, and 100 more of pumping brings no second one.
    EXPECT_TRUE (pumpUntil ([&] { return counter.changes == 1; }));
    pumpFor (100);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_FALSE (directions.dirButtons[0].getToggleState());

    direction->removeListener (&counter);
}

//==============================================================================
TEST (SeqCtrlPanel, StartAndSizeDimEveryGridRowOutsideThePlayingWindow)
{
    MainPanelTestRig rig;
    auto& grid = *rig.unitPanel().gridPanel;

    // Steps inside the window must be enabled at full alpha; steps outside are disabled at half
    // alpha.
    const auto expectWindow = [&] (std::initializer_list<int> playing)
    {
        for (auto* row : grid.getRows())
            for (int s = 0; s < numSteps; ++s)
            {
                auto* control = row->getStepControl (s);
                ASSERT_NE (control, nullptr);
                const auto inWindow = std::find (playing.begin(), playing.end(), s) != playing.end();
                EXPECT_EQ (control->isEnabled(), inWindow) << s;
                EXPECT_NEAR (control->getAlpha(), inWindow ? 1.0f : 0.5f, 0.01f) << s;
            }
    };

    // The whole pattern plays by default.
    expectWindow ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });

    // From the host (automation, snapshot recall): steps 15, 16, 1 and 2.
    rig.setFromHost ("seq_strt", 14.0f);
    // Plain size 3 means four steps; from start 14 they wrap to 14, 15, 0, 1.
    rig.setFromHost ("seq_size", 3.0f);
    EXPECT_TRUE (pumpUntil ([&] { return rig.strip().sizeBox.getText() == "Size 4"; }));
    expectWindow ({ 14, 15, 0, 1 });

    // From the strip's own boxes.
    turnWheel (rig.strip().startBox, wheelUp, 10);
    // Ten wheel-up turns take the start from 14 to 4, and two wheel-down turns take the size from
    // 3 to 5, which means six steps: 4 through 9.
    turnWheel (rig.strip().sizeBox, wheelDown, 2);
    EXPECT_TRUE (pumpUntil ([&] { return rig.plain ("seq_strt") == 4.0f && rig.plain ("seq_size") == 5.0f; }));
    expectWindow ({ 4, 5, 6, 7, 8, 9 });
}

TEST (SeqCtrlPanel, GridRowsAreBoundToTheirLanes)
{
    MainPanelTestRig rig;
    auto& grid = *rig.unitPanel().gridPanel;

    rig.setFromHost ("grid_slicestep3", 7.0f);
    // Setting slice step 3 moves steps[2], since the row indexes steps from 0.
    rig.setFromHost ("grid_onoffstep4", 0.0f);
    EXPECT_TRUE (pumpUntil ([&] { return grid.sliceRow.steps[2]->getSelectedItemIndex() == 7; }));

    clickButton (rig.strip().inOrderButton);
    EXPECT_TRUE (pumpUntil ([&] { return grid.sliceRow.steps[2]->getSelectedItemIndex() == 2; }));
}

//==============================================================================
TEST (SeqCtrlPanel, InOrderGivesEveryStepItsOwnSliceAsOneUndoStep)
{
    MainPanelTestRig rig;
    auto& processor = *rig.processor;
    // A snap setting and a lock on step 5 are in place, yet in-order still overwrites every step.
    // Slices start at (s × 7) % 36, so step 3 holds 21.
    processor.setValueToValueTree (ParamIndex::patternSnap, 2.0f);
    processor.setValueToValueTree (ParamIndex::lockStep + 5, 1.0f);
    for (int s = 0; s < numSteps; ++s)
        processor.setValueToValueTree (ParamIndex::sliceStep + s, (float) ((s * 7) % 36));
    const auto before = sliceLane (rig);

    clickButton (rig.strip().inOrderButton);

    // Locked steps included.
    for (int s = 0; s < numSteps; ++s)
        EXPECT_EQ (rig.plain (ParamIndex::sliceStep + s), (float) s) << s;

    // The edits made just before stay a step of their own.
    ASSERT_TRUE (processor.undoManager.undo());
    // One undo restores all 16 slices, so in-order was a single undo step.
    EXPECT_EQ (sliceLane (rig), before);
}

TEST (SeqCtrlPanel, MonoSwitchDrivesTheSequencerAndTheStoredState)
{
    MainPanelTestRig rig;
    auto& sequencer = rig.processor->engine->getSequencer();
    auto& mono = rig.strip().monoButton;

    // A new processor stores Mono on.
    EXPECT_TRUE (mono.getToggleState());

    clickButton (mono);
    EXPECT_FALSE (mono.getToggleState());
    EXPECT_FALSE (sequencer.isMonoMode.load());
    // The switch writes both the sequencer flag and the stored monomode, and adds no undo step.
    EXPECT_EQ (rig.uiState().getProperty ("monomode"), juce::var (0.0));
    EXPECT_FALSE (rig.processor->undoManager.canUndo());

    clickButton (mono);
    EXPECT_TRUE (sequencer.isMonoMode.load());
    EXPECT_EQ (rig.uiState().getProperty ("monomode"), juce::var (1.0));

    // Without the stored state only the sequencer follows.
    rig.state().state.removeChild (rig.uiState(), nullptr);
    clickButton (mono);
    EXPECT_FALSE (sequencer.isMonoMode.load());
    EXPECT_FALSE (rig.uiState().isValid());
}

TEST (SeqCtrlPanel, MonoSwitchComesBackFromSavedState)
{
    juce::MemoryBlock saved;
    {
        MainPanelTestRig rig;
        clickButton (rig.strip().monoButton);
        // The rig is destroyed at the end of this block; only the saved bytes carry over to the
        // second rig.
        rig.processor->getStateInformation (saved);
    }

    MainPanelTestRig rig;
    rig.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    rig.reopen();

    EXPECT_FALSE (rig.strip().monoButton.getToggleState());
    EXPECT_FALSE (rig.processor->engine->getSequencer().isMonoMode.load());
}

namespace
{
    /** The switch, the mono the engine plays and the stored `monomode` all say `on`, once the
        window has followed (at the latest at the message thread's next turns). */
    void expectMono (MainPanelTestRig& rig, bool on)
    {
        // Only the switch is waited for (up to 2000); the engine flag and the stored value must
        // already match once it does.
        EXPECT_TRUE (pumpUntil ([&] { return rig.strip().monoButton.getToggleState() == on; }, 2000))
            << "the switch does not show " << (on ? "on" : "off");
        EXPECT_EQ (rig.processor->engine->getSequencer().isMonoMode.load(), on);
        EXPECT_EQ (rig.uiState().getProperty ("monomode"), juce::var (on ? 1.0 : 0.0));
    }

    /** A way the processor's state is replaced while the window is open: `keep` keeps the state
        as it is now and returns what brings it back. */
    struct StateReplacement
    {
        const char* what;
        std::function<std::function<void()> (MainPanelTestRig&)> keep;
    };

    /** Keeps the state as a host does; what it returns sets it again, the call made through
        `callAs`. */
    std::function<void()> keepForHost (MainPanelTestRig& rig, std::function<void (std::function<void()>)> callAs)
    {
        auto block = std::make_shared<juce::MemoryBlock>();
        rig.processor->getStateInformation (*block);
        return [&rig, block, callAs]
        {
            callAs ([&rig, block] { rig.processor->setStateInformation (block->getData(), (int) block->getSize()); });
        };
    }

    const StateReplacement stateReplacements[] = {
        { "preset chosen in the preset menu",
          [] (MainPanelTestRig& rig) -> std::function<void()>
          {
              const auto folder = makeTempFolder ("mono-presets");
              // The preset is saved to a file "kept" in a temporary folder. Bringing it back
              // rebuilds the editor's preset menu from that folder and selects item 1.
              rig.editor->getPresetActions().saveAsFileChosen (folder.getChildFile ("kept"));
              return [&rig, folder]
              {
                  juce::PopupMenu menu;
                  auto folderText = folder.getFullPathName();
                  juce::String current;
                  rig.editor->presetPaths.clear();
                  rig.editor->addFilesToMenu (&menu, folderText, current);
                  rig.editor->menuItemSelected (1);
              };
          } },
        { "paste",
          [] (MainPanelTestRig& rig) -> std::function<void()>
          {
              // Copies now; the returned function pastes.
              rig.editor->menuItemSelected (ZvPluginMenuItems::copyToClipboard);
              return [&rig] { rig.editor->menuItemSelected (ZvPluginMenuItems::pasteFromClipboard); };
          } },
        { "host restore",
          [] (MainPanelTestRig& rig) { return keepForHost (rig, [] (std::function<void()> set) { set(); }); } },
        { "host restore from a host thread",
          [] (MainPanelTestRig& rig) { return keepForHost (rig, [] (std::function<void()> set) { callFromHostThread (set); }); } },
        { "host restore from a host thread while the message thread is held up",
          [] (MainPanelTestRig& rig)
          {
              // The message thread waits in the join: it takes the set at its next turn.
              return keepForHost (rig, [] (std::function<void()> set) { std::thread (set).join(); });
          } },
        { "host restore, then an edit undone",
          [] (MainPanelTestRig& rig)
          {
              // After the restore, one undoable edit is made in its own UndoStepScope and then
              // undone.
              return keepForHost (rig, [&rig] (std::function<void()> set)
              {
                  set();
                  {
                      const UndoStepScope step (*rig.processor);
                      rig.processor->setValueToValueTree (ParamIndex::seqDir, 3.0f);
                  }
                  ASSERT_TRUE (rig.processor->undoManager.undo());
              });
          } },
    };
}

// The state is replaced while the window shows the other mono: the switch follows the state,
// and the next click toggles the mono that plays (and is stored) from there.
TEST (SeqCtrlPanel, MonoSwitchFollowsEveryStateReplacementAndAClickThenTogglesWhatPlays)
{
    // Each replacement runs twice (kept on and kept off), each time with a fresh rig. The click
    // after keeping flips the mono, the restore brings back the kept mono, and the next click
    // flips it from there.
    for (const auto& replacement : stateReplacements)
    {
        for (const bool keptOn : { true, false })
        {
            SCOPED_TRACE (juce::String (replacement.what) + (keptOn ? ", Mono on" : ", Mono off"));
            MainPanelTestRig rig;
            auto& mono = rig.strip().monoButton;

            // A new processor plays Mono on.
            if (! keptOn)
                clickButton (mono);
            expectMono (rig, keptOn);

            const auto bringBack = replacement.keep (rig);
            clickButton (mono);
            expectMono (rig, ! keptOn);

            bringBack();
            expectMono (rig, keptOn);

            clickButton (mono);
            expectMono (rig, ! keptOn);
        }
    }
}

// Whatever the switch shows (the window follows a host's thread at the message thread's next
// turn, and a click may come first), a click toggles the mono that plays.
TEST (SeqCtrlPanel, MonoClickTogglesWhatPlaysWhateverTheSwitchShows)
{
    for (const bool playing : { true, false })
    {
        for (const bool shown : { true, false })
        {
            SCOPED_TRACE (juce::String ("playing ") + (playing ? "on" : "off") + ", shown " + (shown ? "on" : "off"));
            MainPanelTestRig rig;
            auto& mono = rig.strip().monoButton;

            if (! playing)
                clickButton (mono);
            // The switch is made to show a value without notification, so what it shows may
            // disagree with what plays.
            mono.setToggleState (shown, juce::dontSendNotification);

            clickButton (mono);
            expectMono (rig, ! playing);
        }
    }
}

//==============================================================================
TEST (SeqCtrlPanel, LaysOutItsControlsAlongTheStrip)
{
    // The look-and-feel is made default before the strip exists and cleared only after the inner
    // block has destroyed the strip.
    ZvCLAF_Base look;
    ZvCLAF_Base::makeDefault (&look);
    {
        SeqCtrlPanel strip;
        strip.setSize (1100, 40);

        EXPECT_EQ (strip.getTitleArea(), juce::Rectangle<int> (11, 4, 51, 32));
        EXPECT_EQ (strip.seqDirButton.getBounds(), juce::Rectangle<int> (73, 5, 165, 31));
        EXPECT_EQ (strip.startBox.getBounds(), juce::Rectangle<int> (251, 5, 70, 31));
        EXPECT_EQ (strip.sizeBox.getBounds(), juce::Rectangle<int> (329, 5, 70, 31));
        EXPECT_EQ (strip.speedBox.getBounds(), juce::Rectangle<int> (407, 5, 70, 31));
        EXPECT_EQ (strip.shuffleKnob.getBounds(), juce::Rectangle<int> (488, 7, 118, 27));
        EXPECT_EQ (strip.monoButton.getBounds(), juce::Rectangle<int> (618, 7, 76, 27));
        EXPECT_EQ (strip.inOrderButton.getBounds(), juce::Rectangle<int> (771, 0, 163, 40));
        EXPECT_EQ (strip.toolsButton.getBounds(), juce::Rectangle<int> (936, 0, 163, 40));

        for (int k = 0; k < SeqDirButton::numDirections; ++k)
            EXPECT_EQ (strip.seqDirButton.dirButtons[(size_t) k].getBounds(), juce::Rectangle<int> (1 + 27 * k, 0, 27, 31)) << k;

        // Never placed, whatever the size.
        for (auto size : { juce::Point<int> (1100, 40), juce::Point<int> (3000, 120), juce::Point<int> (5, 1) })
        {
            strip.setSize (size.x, size.y);
            EXPECT_TRUE (strip.accentKnob.getBounds().isEmpty());
            EXPECT_TRUE (strip.arrangerButton.getBounds().isEmpty());
        }
    }
    ZvCLAF_Base::makeDefault (nullptr);
}

TEST (SeqCtrlPanel, ActionsOutsideAWindowDoNothing)
{
    ZvCLAF_Base look;
    ZvCLAF_Base::makeDefault (&look);
    {
        SeqCtrlPanel strip;
        strip.setSize (1100, 40);
        clickButton (strip.inOrderButton);
        clickButton (strip.monoButton);
        clickButton (strip.toolsButton);
        // sendNotificationSync delivers the box's change at once, with no message loop needed.
        strip.startBox.setSelectedId (3, juce::sendNotificationSync);
        // Without an editor window, the tools button opens no call-out, and Mono keeps its initial
        // on state.
        EXPECT_EQ (strip.getToolsCallOut(), nullptr);
        EXPECT_TRUE (strip.monoButton.getToggleState());
    }
    ZvCLAF_Base::makeDefault (nullptr);
}

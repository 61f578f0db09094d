/*
 * Drives the step-tools call-out (the Rnd, Set-all, Rotate and Dup panels of
 * Kerfmill_RndSetallRotDup) through MainPanelTestRig and real mouse events. Tests open it over the
 * unit panel and close it, or close the window under it. They press each tool's buttons and
 * compare the four lanes before and after, and check that one undo takes each edit back. They also
 * check that switch and amount settings land in the "stepctrl" state child without undo and return
 * after a state save and load. Other tests check set-all's target list, the clearing of the
 * duplicate length list, that tools without a window act on nothing, and the pixel layout. Lists
 * are driven by the mouse wheel, and switches are found by component ID.
 */
#include <gtest/gtest.h>
#include "unit/MainPanelTestRig.h"
#include <map>

using namespace kerfmill::test;

namespace
{
    // Every lane check below assumes these 16 steps and the four lane starts as in the action
    // tests.
    constexpr int numSteps = ParamIndex::numSteps;
    constexpr int lanes[] = { ParamIndex::sliceStep, ParamIndex::onOffStep, ParamIndex::revStep, ParamIndex::volStep };
    using Lane = std::array<float, numSteps>;
    using Lanes = std::map<int, Lane>;

    // Reads through the rig so values come back in each parameter's own range, like the
    // expectations.
    Lanes readLanes (MainPanelTestRig& rig)
    {
        Lanes result;
        for (auto first : lanes)
            for (int s = 0; s < numSteps; ++s)
                result[first][(size_t) s] = rig.plain (first + s);
        return result;
    }

    /** Distinct values per lane, so any move or copy shows. */
    void fillLanes (KerfmillAudioProcessor& processor)
    {
        for (int s = 0; s < numSteps; ++s)
        {
            // Written straight to the processor, outside the tools, so `before` is known exactly.
            // Step 5 gets slice 6, on/off 1, reverse 0 and level 0.625.
            processor.setValueToValueTree (ParamIndex::sliceStep + s, (float) (s + 1));
            processor.setValueToValueTree (ParamIndex::onOffStep + s, (float) (s % 2));
            processor.setValueToValueTree (ParamIndex::revStep + s, (float) ((s / 2) % 2));
            processor.setValueToValueTree (ParamIndex::volStep + s, 0.125f * (float) s);
        }
    }

    // A switch's component ID is the stepctrl property it stores, such as "rndtarget_lev".
    juce::ToggleButton& switchFor (std::array<juce::ToggleButton, ZvRndSetallRotDup_Base::numRows>& switches,
                                   const juce::String& stateId)
    {
        for (auto& button : switches)
            if (button.getComponentID() == stateId)
                return button;
        // Throwing makes a misspelt ID fail the test instead of clicking the wrong switch.
        throw std::runtime_error ("no switch " + stateId.toStdString());
    }

    /** Turns the mouse wheel over a tool list, down the list (or up it), until it shows `text`;
        the list tells its listeners on the next message. */
    void pick (juce::ComboBox& list, const juce::String& text, bool upwards = false)
    {
        // A turn moves the list by at most one item (the framework scales the delta by 5 and
        // moves once the sum passes 1).
        const auto delta = upwards ? 0.21f : -0.21f;
        // Capped at twice the item count so a missing text ends the loop; the EXPECT below then
        // reports the failure.
        for (int turn = 0; turn < 2 * list.getNumItems() && list.getText() != text; ++turn)
            scrollWheel (list, list.getLocalBounds().getCentre().toFloat(), delta);
        EXPECT_EQ (list.getText(), text);
    }
}

//==============================================================================
TEST (StepToolsPanel, ToolsOpenInACallOutOverTheUnitPanelAndCloseWithIt)
{
    MainPanelTestRig rig;
    auto& unit = rig.unitPanel();

    // openTools returns the panel shown in the call-out, or null if none opened.
    auto* tools = rig.openTools();
    ASSERT_NE (tools, nullptr);
    auto* callOut = rig.strip().getToolsCallOut();
    EXPECT_EQ (callOut->getParentComponent(), &unit);
    EXPECT_TRUE (callOut->isVisible());
    EXPECT_TRUE (callOut->isCurrentlyModal());
    // 204 / 255 is 80% opacity.
    EXPECT_FLOAT_EQ (callOut->getAlpha(), 204.0f / 255.0f);

    // Nine tenths of the page's width, four tenths of its height, all four tools inside.
    EXPECT_EQ (tools->getWidth(), unit.getWidth() - 2 * (int) ((float) unit.getWidth() * 0.05f));
    // Thirty percent of the height is cut from top and bottom, leaving four tenths.
    EXPECT_EQ (tools->getHeight(), unit.getHeight() - 2 * (int) ((float) unit.getHeight() * 0.3f));
    for (auto* panel : std::initializer_list<juce::Component*> { &tools->rndPanel, &tools->setallPanel, &tools->rotPanel, &tools->dupPanel })
        EXPECT_TRUE (panel->isVisible() && panel->getParentComponent() == tools);

    // The box points at the right-hand fifth of the strip, so it stands over that end.
    const auto strip = rig.strip().getBounds();
    EXPECT_GT (callOut->getBounds().getCentreX(), strip.getX() + strip.getWidth() / 2);

    // The SafePointer turns null once the tools are deleted. Dismissing the call-out deletes them
    // later, so the test pumps messages until then.
    juce::Component::SafePointer<juce::Component> shown (tools);
    callOut->dismiss();
    EXPECT_TRUE (pumpUntil ([&] { return shown == nullptr; }));
    // The strip must drop its pointer to the call-out and no modal component may remain, or later
    // input would stay blocked.
    EXPECT_EQ (rig.strip().getToolsCallOut(), nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (StepToolsPanel, ClosingTheWindowWithTheToolsOpenTakesThemAway)
{
    MainPanelTestRig rig;
    juce::Component::SafePointer<juce::Component> shown (rig.openTools());
    ASSERT_NE (shown, nullptr);

    // Closing the window must end the modal state at once; the tools themselves may go on a later
    // message.
    rig.closeWindow();

    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (pumpUntil ([&] { return shown == nullptr; }));
}

//==============================================================================
TEST (StepToolsPanel, EachToolButtonChangesTheLanesAsItsActionAndUndoesInOneStep)
{
    struct Case
    {
        // Label shown by SCOPED_TRACE.
        const char* what;
        // Presses controls on the opened tools.
        std::function<void (MainPanelTestRig&, Kerfmill_RndSetallRotDup&)> run;
        // Compares lanes read before and after the press.
        std::function<void (const Lanes& before, const Lanes& after)> check;
    };

    // seqSize is written as window - 1 = 3, so steps 0 to 3 form the window.
    const auto window = 4; // steps 1..4 of the current snapshot (its size 3)
    // Step 2 (the third step) is locked; it lies inside the window and inside the first four steps
    // that Trig copies.
    const auto locked = 2;

    const Case cases[] = {
        { "Rnd: levels of the window's unlocked steps, nothing else",
          [] (MainPanelTestRig&, Kerfmill_RndSetallRotDup& tools)
          {
              clickButton (switchFor (tools.rndPanel.targetButtons, "rndtarget_lev"));
              clickButton (tools.rndPanel.rndButton);
          },
          [&] (const Lanes& before, const Lanes& after)
          {
              for (int s = 0; s < numSteps; ++s)
              {
                  const auto level = after.at (ParamIndex::volStep)[(size_t) s];
                  if (s < window && s != locked)
                  {
                      EXPECT_GE (level, 0.0f);
                      EXPECT_LE (level, 2.0f);
                  }
                  else
                  {
                      EXPECT_EQ (level, before.at (ParamIndex::volStep)[(size_t) s]) << s;
                  }
              }
              // A random level could match its old value, but all three unlocked window steps
              // staying unchanged is not expected.
              EXPECT_NE (after.at (ParamIndex::volStep), before.at (ParamIndex::volStep));
              for (auto first : { ParamIndex::sliceStep, ParamIndex::onOffStep, ParamIndex::revStep })
                  EXPECT_EQ (after.at (first), before.at (first));
          } },
        { "Reset: on, not reversed, level 1 on the window's unlocked steps",
          [] (MainPanelTestRig&, Kerfmill_RndSetallRotDup& tools)
          {
              for (auto id : { "rndtarget_onoff", "rndtarget_rev", "rndtarget_lev" })
                  clickButton (switchFor (tools.rndPanel.targetButtons, id));
              clickButton (tools.rndPanel.resetButton);
          },
          [&] (const Lanes& before, const Lanes& after)
          {
              for (int s = 0; s < numSteps; ++s)
              {
                  const auto touched = s < window && s != locked;
                  const auto i = (size_t) s;
                  EXPECT_EQ (after.at (ParamIndex::onOffStep)[i], touched ? 1.0f : before.at (ParamIndex::onOffStep)[i]) << s;
                  EXPECT_EQ (after.at (ParamIndex::revStep)[i], touched ? 0.0f : before.at (ParamIndex::revStep)[i]) << s;
                  EXPECT_EQ (after.at (ParamIndex::volStep)[i], touched ? 1.0f : before.at (ParamIndex::volStep)[i]) << s;
              }
              EXPECT_EQ (after.at (ParamIndex::sliceStep), before.at (ParamIndex::sliceStep)); // no sample loaded
          } },
        { "Set: the chosen lane on every unlocked step",
          [] (MainPanelTestRig&, Kerfmill_RndSetallRotDup& tools)
          {
              // Picking "Level" points set-all at the level lane; 0.25 of its 0..2 range is 0.5.
              pick (tools.setallPanel.targetCombo, "Level");
              tools.setallPanel.valueKnob.setValue (0.25);
              clickButton (tools.setallPanel.setButton);
          },
          [&] (const Lanes& before, const Lanes& after)
          {
              for (int s = 0; s < numSteps; ++s)
                  EXPECT_EQ (after.at (ParamIndex::volStep)[(size_t) s], s == locked ? before.at (ParamIndex::volStep)[(size_t) s] : 0.5f) << s;
          } },
        { "<: the switched-on lane moves towards the window start",
          [] (MainPanelTestRig&, Kerfmill_RndSetallRotDup& tools)
          {
              clickButton (switchFor (tools.rotPanel.targetButtons, "rot_slice"));
              clickButton (tools.rotPanel.leftButton);
          },
          [&] (const Lanes& before, const Lanes& after)
          {
              auto expected = before.at (ParamIndex::sliceStep);
              // Window values 1, 2, 3, 4 become 2, 3, 4, 1. Locked step 2 still moves, since
              // rotate does not hold locked steps.
              expected[0] = 2.0f; expected[1] = 3.0f; expected[2] = 4.0f; expected[3] = 1.0f;
              EXPECT_EQ (after.at (ParamIndex::sliceStep), expected);
              EXPECT_EQ (after.at (ParamIndex::onOffStep), before.at (ParamIndex::onOffStep));
          } },
        { ">: the switched-on lane moves one step later",
          [] (MainPanelTestRig&, Kerfmill_RndSetallRotDup& tools)
          {
              clickButton (switchFor (tools.rotPanel.targetButtons, "rot_slice"));
              clickButton (tools.rotPanel.rightButton);
          },
          [&] (const Lanes& before, const Lanes& after)
          {
              auto expected = before.at (ParamIndex::sliceStep);
              // Moving right, the last window value, 4, wraps to step 0.
              expected[0] = 4.0f; expected[1] = 1.0f; expected[2] = 2.0f; expected[3] = 3.0f;
              EXPECT_EQ (after.at (ParamIndex::sliceStep), expected);
          } },
        { "Trig: the first steps copied over the unlocked rest of every lane",
          [] (MainPanelTestRig&, Kerfmill_RndSetallRotDup& tools)
          {
              pick (tools.dupPanel.lengthCombo, "4");
              clickButton (tools.dupPanel.trigButton);
          },
          [&] (const Lanes& before, const Lanes& after)
          {
              for (auto first : lanes)
              {
                  auto expected = before.at (first);
                  // Step s from 4 up takes step s % 4. The locked step 2 lies in the copied head,
                  // so no step needs excluding.
                  for (int s = 4; s < numSteps; ++s)
                      expected[(size_t) s] = before.at (first)[(size_t) (s % 4)];
                  EXPECT_EQ (after.at (first), expected) << first;
              }
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh rig per case keeps one case's undo history and switches from reaching the next.
        MainPanelTestRig rig;
        auto& processor = *rig.processor;
        // Snapshot 3 plays with a window of 4 steps from step 1; step 3 is locked.
        processor.setValueToValueTree (ParamIndex::patternSnap, 3.0f);
        processor.setValueToValueTree (ParamIndex::seqStart, 0.0f);
        processor.setValueToValueTree (ParamIndex::seqSize, (float) (window - 1));
        processor.setValueToValueTree (ParamIndex::lockStep + locked, 1.0f);
        fillLanes (processor);
        const auto before = readLanes (rig);

        auto* tools = rig.openTools();
        ASSERT_NE (tools, nullptr);
        c.run (rig, *tools);
        const auto after = readLanes (rig);
        c.check (before, after);

        // The current snapshot keeps what the tool wrote.
        processor.engine->getSequencer().applyPendingTreeWrites();
        const auto snapshot = processor.engine->getPatternStore().snapshots[3].state;
        for (int s = 0; s < numSteps; ++s)
            EXPECT_EQ ((float) snapshot.getProperty ("grid_volstep" + juce::String (s + 1)), after.at (ParamIndex::volStep)[(size_t) s]) << s;

        // One undo takes back the whole tool edit, and only it.
        ASSERT_TRUE (processor.undoManager.undo());
        EXPECT_EQ (readLanes (rig), before);
    }
}

//==============================================================================
TEST (StepToolsPanel, SwitchesAndAmountAreStoredWithoutUndoAndComeBackWhenTheToolsReopen)
{
    MainPanelTestRig rig;

    {
        auto* tools = rig.openTools();
        ASSERT_NE (tools, nullptr);

        // A new processor: every switch off, the amount at 1.
        for (auto* panel : { &tools->rndPanel.targetButtons, &tools->rotPanel.targetButtons })
            for (auto& button : *panel)
                EXPECT_FALSE (button.getToggleState()) << button.getComponentID();
        EXPECT_EQ (tools->rndPanel.amountKnob.getValue(), 1.0);

        clickButton (switchFor (tools->rndPanel.targetButtons, "rndtarget_onoff"));
        clickButton (switchFor (tools->rotPanel.targetButtons, "rot_div"));
        auto& amount = tools->rndPanel.amountKnob;
        const auto centre = amount.getLocalBounds().getCentre().toFloat();
        // Dragging 80 px down the knob lowers the amount below its starting 1.
        drag (amount, centre, centre.translated (0.0f, 80.0f));
        EXPECT_LT (amount.getValue(), 1.0);

        EXPECT_EQ (rig.stepCtrl().getProperty ("rndtarget_onoff"), juce::var (1.0));
        EXPECT_EQ (rig.stepCtrl().getProperty ("rot_div"), juce::var (1.0));
        EXPECT_NEAR ((double) rig.stepCtrl().getProperty ("rndrange"), amount.getValue(), 1.0e-6);
        // Switch and amount changes must leave no undo history.
        EXPECT_FALSE (rig.processor->undoManager.canUndo());

        // Closing the tools first makes the reopen below build new controls from stored state.
        rig.strip().getToolsCallOut()->dismiss();
        EXPECT_TRUE (pumpUntil ([&] { return rig.getOpenTools() == nullptr; }));
    }

    const auto amount = (double) rig.stepCtrl().getProperty ("rndrange");

    // A state save and load in between leaves them as they are.
    juce::MemoryBlock saved;
    rig.processor->getStateInformation (saved);
    // Round-trips the state through save and load before the tools reopen.
    rig.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    rig.reopen();

    auto* tools = rig.openTools();
    ASSERT_NE (tools, nullptr);
    for (int row = 0; row < ZvRndSetallRotDup_Base::numRows; ++row)
    {
        // rndtarget_onoff is row 1 of the Rnd switches and rot_div is row 2 of the Rotate
        // switches, so only those come back on.
        EXPECT_EQ (tools->rndPanel.targetButtons[(size_t) row].getToggleState(), row == 1) << row;
        EXPECT_EQ (tools->rotPanel.targetButtons[(size_t) row].getToggleState(), row == 2) << row;
    }
    EXPECT_NEAR (tools->rndPanel.amountKnob.getValue(), amount, 1.0e-6);

    // Switching off stores 0.
    clickButton (switchFor (tools->rndPanel.targetButtons, "rndtarget_onoff"));
    EXPECT_EQ (rig.stepCtrl().getProperty ("rndtarget_onoff"), juce::var (0.0));
}

TEST (StepToolsPanel, StoringAStepCtrlValueAddsMissingPropertiesWithoutUndo)
{
    MainPanelTestRig rig;
    // Stores a property straight into stepctrl, even a name the panels have no switch for.
    rig.mainPanel().stepCtrlStateHasChanged ("rot_slice", 1.0f);
    rig.mainPanel().stepCtrlStateHasChanged ("rndtarget_extra", 0.5f);

    EXPECT_EQ (rig.stepCtrl().getProperty ("rot_slice"), juce::var (1.0));
    EXPECT_EQ (rig.stepCtrl().getProperty ("rndtarget_extra"), juce::var (0.5));
    EXPECT_FALSE (rig.processor->undoManager.canUndo());

    // Without the child nothing is stored.
    rig.state().state.removeChild (rig.stepCtrl(), nullptr);
    rig.mainPanel().stepCtrlStateHasChanged ("rot_slice", 1.0f);
    EXPECT_FALSE (rig.stepCtrl().isValid());
}

TEST (StepToolsPanel, SetAllNamesItsValueBoxAfterTheTargetAndSkipsTargetsWithoutLanes)
{
    // The list tells its listeners on a later message, and the framework may close a call-out
    // while the test waits: the tools sit straight in the window here.
    MainPanelTestRig rig;
    // Built on the rig's state and placed in the editor directly.
    Kerfmill_RndSetallRotDup tools (rig.state());
    rig.editor->addAndMakeVisible (tools);
    tools.setSize (1000, 200);
    auto& panel = tools.setallPanel;
    // No target is chosen yet, so the value box has no name.
    EXPECT_TRUE (panel.valueKnob.getName().isEmpty());

    pick (panel.targetCombo, "Level");
    EXPECT_TRUE (pumpUntil ([&] { return panel.valueKnob.getName() == "Level"; }));

    fillLanes (*rig.processor);
    const auto before = readLanes (rig);
    // Scrolls up the list to a row that has no lane; set-all must then change nothing.
    pick (panel.targetCombo, "----", true); // a row without a lane
    EXPECT_TRUE (pumpUntil ([&] { return panel.valueKnob.getName() == "----"; }));
    panel.valueKnob.setValue (1.0);
    clickButton (panel.setButton);
    EXPECT_EQ (readLanes (rig), before);

    // Selected id 0 clears the selection, sent synchronously, so the name empties without waiting
    // for a message.
    panel.targetCombo.setSelectedId (0, juce::sendNotificationSync);
    EXPECT_TRUE (panel.valueKnob.getName().isEmpty());
    clickButton (panel.setButton);
    EXPECT_EQ (readLanes (rig), before);
}

TEST (StepToolsPanel, TrigClearsTheLengthListSoASecondTrigCopiesStepOne)
{
    MainPanelTestRig rig;
    auto* tools = rig.openTools();
    ASSERT_NE (tools, nullptr);
    auto& panel = tools->dupPanel;
    fillLanes (*rig.processor);

    pick (panel.lengthCombo, "8");
    clickButton (panel.trigButton);
    // Trig clears the length list, both its selection and its text.
    EXPECT_EQ (panel.lengthCombo.getSelectedId(), 0);
    EXPECT_EQ (panel.lengthCombo.getText(), "");

    // With no length chosen, Trig copies step 1 over all steps. No step is locked here, so every
    // slice becomes 1.
    clickButton (panel.trigButton);
    for (int s = 0; s < numSteps; ++s)
        EXPECT_EQ (rig.plain (ParamIndex::sliceStep + s), 1.0f) << s;
}

TEST (StepToolsPanel, ToolsOutsideAWindowStoreAndRunNothing)
{
    // The test's look-and-feel becomes the default. The inner block destroys the tools before the
    // default is cleared and `look` goes out of scope.
    ZvCLAF_Base look;
    ZvCLAF_Base::makeDefault (&look);
    {
        KerfmillAudioProcessor processor;
        fillLanes (processor);
        // Not inside a window or rig: the switch toggles on screen, but stepctrl keeps 0.0.
        Kerfmill_RndSetallRotDup tools (processor.getValueTreeState());
        tools.setSize (1000, 200);

        clickButton (switchFor (tools.rndPanel.targetButtons, "rndtarget_onoff"));
        EXPECT_TRUE (tools.rndPanel.targetButtons[1].getToggleState());
        EXPECT_EQ (processor.getValueTreeState().state.getChildWithName ("stepctrl").getProperty ("rndtarget_onoff"), juce::var (0.0));

        // None of the six action buttons may change the on/off lane here.
        for (auto* button : { &tools.rndPanel.rndButton, &tools.rndPanel.resetButton, &tools.setallPanel.setButton,
                              &tools.rotPanel.leftButton, &tools.rotPanel.rightButton, &tools.dupPanel.trigButton })
            clickButton (*button);
        for (int s = 0; s < numSteps; ++s)
            EXPECT_EQ (processor.getParameterByIndex (ParamIndex::onOffStep + s)->getValue(), (float) (s % 2)) << s;
    }
    ZvCLAF_Base::makeDefault (nullptr);
}

//==============================================================================
TEST (StepToolsPanel, PanelsLayOutTheirControlsInProportion)
{
    ZvCLAF_Base look;
    ZvCLAF_Base::makeDefault (&look);
    {
        KerfmillAudioProcessor processor;
        // At 1000 by 200, each panel is 229 wide and starts 248 px after the last.
        Kerfmill_RndSetallRotDup tools (processor.getValueTreeState());
        tools.setSize (1000, 200);

        const int panelX[] = { 11, 259, 507, 755 };
        const juce::Component* panels[] = { &tools.rndPanel, &tools.setallPanel, &tools.rotPanel, &tools.dupPanel };
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (panels[k]->getBounds(), juce::Rectangle<int> (panelX[k], 2, 229, 196)) << k;

        using R = juce::Rectangle<int>;
        auto& rnd = tools.rndPanel;
        // The frame is inset 3 px inside the panel's bounds.
        EXPECT_EQ (rnd.getFrameBounds(), juce::Rectangle<float> (3.0f, 3.0f, 223.0f, 190.0f));
        EXPECT_NEAR (rnd.getTitleBounds().getHeight(), 20.9f, 0.01f);
        for (int row = 0; row < 5; ++row)
        {
            // Switches sit in two columns of five, 105 wide on a 20 px pitch. Row 2 of the right
            // column, for example, is at (115, 70).
            EXPECT_EQ (rnd.targetButtons[(size_t) row].getBounds(), R (10, 30 + 20 * row, 105, 19)) << row;
            EXPECT_EQ (rnd.targetButtons[(size_t) row + 5].getBounds(), R (115, 30 + 20 * row, 105, 19)) << row;
        }
        EXPECT_EQ (rnd.amountKnob.getBounds(), R (24, 137, 182, 19));
        EXPECT_EQ (rnd.rndButton.getBounds(), R (20, 165, 85, 19));
        EXPECT_EQ (rnd.resetButton.getBounds(), R (125, 165, 85, 19));

        auto& setall = tools.setallPanel;
        EXPECT_EQ (setall.getTargetLabelArea(), R (21, 35, 187, 15));
        EXPECT_EQ (setall.targetCombo.getBounds(), R (21, 55, 187, 24));
        EXPECT_EQ (setall.getValueLabelArea(), R (21, 91, 187, 15));
        EXPECT_EQ (setall.valueKnob.getBounds(), R (21, 111, 187, 24));
        EXPECT_EQ (setall.setButton.getBounds(), R (21, 151, 187, 25));

        auto& dup = tools.dupPanel;
        EXPECT_EQ (dup.getSizeLabelArea(), R (21, 56, 187, 19));
        EXPECT_EQ (dup.lengthCombo.getBounds(), R (21, 82, 187, 22));
        EXPECT_EQ (dup.trigButton.getBounds(), R (21, 119, 187, 28));

        auto& rot = tools.rotPanel;
        // Index 9 is the last switch, in the right column's bottom row, at 30 + 20 * 4 = 110.
        EXPECT_EQ (rot.targetButtons[9].getBounds(), R (115, 110, 105, 19));
        EXPECT_EQ (rot.leftButton.getBounds(), R (31, 144, 75, 34));
        EXPECT_EQ (rot.rightButton.getBounds(), R (124, 144, 75, 34));

        // saveSnapshot renders the tools to an image that the pixel checks read.
        const auto image = saveSnapshot (tools, "step-tools");
        // Each panel's frame in its own colour, the caption band's title in the light text colour.
        EXPECT_EQ (image.getPixelAt (2, 100), juce::Colour (0xff423f3f).darker (0.5f));
        // Each sample is 5 px inside a panel's left edge, on its frame.
        for (auto [x, colour] : { std::pair<int, juce::uint32> { 11 + 5, 0xff476c56 }, { 259 + 5, 0xffdca809 },
                                  { 507 + 5, 0xffed7170 }, { 755 + 5, 0xff9e8ad8 } })
        {
            const auto pixel = image.getPixelAt (x, 100);
            const auto expected = juce::Colour (colour);
            // Only hue is compared, within 0.03, so shading on the frame still passes.
            EXPECT_LT (std::abs (pixel.getHue() - expected.getHue()), 0.03f) << x << " " << pixel.toString();
        }
    }
    // The look-and-feel is cleared after the inner block has destroyed the tools, and before
    // `look` goes out of scope.
    ZvCLAF_Base::makeDefault (nullptr);
}

/*
 * Tests the editor's tooltip line in two ways. With the editor on the desktop, moving the mouse
 * over a control shows that control's tooltip, and a control without one empties the line. A lone
 * TooltipComponent is then asked directly, through getTipFor, which tip it gives for null, for a
 * label, and for controls inside and outside a modal dialog.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;

TEST (TooltipLine, FollowsTheControlUnderTheMouse)
{
    // Starts with no settings file on disk, so the editor does not open from settings left by an
    // earlier run.
    getSettingsFile().deleteFile();
    KerfmillAudioProcessor processor;
    KerfmillAudioProcessorEditor editor (processor, processor.meterLeft, processor.meterRight);
    editor.addToDesktop (0);
    editor.setVisible (true);
    // Lets the message loop run for a while so the window is shown and laid out before the mouse
    // moves.
    pumpFor (100);

    auto& line = editor.getTooltipLine();
    const auto moveOver = [] (juce::Component& c) { moveMouseOver (c, c.getLocalBounds().getCentre()); };

    moveOver (editor.getBrowserButton());
    // The line's text changes on its timer, not when the mouse moves, so the test waits for it for
    // up to 2000 ms.
    EXPECT_TRUE (pumpUntil ([&] { return line.getText() == "File Browser  :  opens the browser panel for loading sample file"; }, 2000))
        << line.getText();

    // A control without a tooltip empties the line.
    moveOver (editor.getTitleLabel());
    EXPECT_TRUE (pumpUntil ([&] { return line.getText().isEmpty(); }, 2000)) << line.getText();
}

TEST (TooltipLine, ModalComponentsBlockTipsOfControlsOutsideThem)
{
    TooltipComponent line;
    EXPECT_EQ (line.getName(), "tooltip");
    // The running timer is what lets the line follow the mouse.
    EXPECT_TRUE (line.isTimerRunning());

    juce::Component window, dialog;
    juce::TextButton inside, outside;
    inside.setTooltip ("Inside  :  a control of the dialog");
    outside.setTooltip ("Outside  :  a control of the window");
    window.addAndMakeVisible (outside);
    dialog.addAndMakeVisible (inside);
    juce::Label plain;

    EXPECT_EQ (line.getTipFor (nullptr), "");
    EXPECT_EQ (line.getTipFor (&plain), "") << "a label gives no tooltips";
    EXPECT_EQ (line.getTipFor (&outside), "Outside  :  a control of the window");

    dialog.enterModalState (false);
    // While the dialog is modal, a control outside it gives no tip.
    EXPECT_EQ (line.getTipFor (&outside), "") << "blocked by the dialog";
    EXPECT_EQ (line.getTipFor (&inside), "Inside  :  a control of the dialog") << "the dialog's own controls";
    dialog.exitModalState (0);
    // Leaving the modal state may finish on the message loop, so the loop runs before the outside
    // control is asked again.
    pumpFor (20);
    EXPECT_EQ (line.getTipFor (&outside), "Outside  :  a control of the window");
}

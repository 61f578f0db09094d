#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "host/OwnDisplay.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvSliceEditor.h"

using namespace kerfmill::test;

// The zoom box takes typed text from its first click, also when the window loses the keyboard
// focus just after the click (as when the click activates the host's window too) and keys then
// arrive before its text field has the focus again. On a display of its own: the keyboard focus
// belongs to the whole display, and windows of tests running meanwhile would take it.
TEST (EditableLabel, ZoomBoxTakesTypedTextFromTheFirstClickThroughTheWindowsFocusChanges)
{
    if (runsElsewhereOnOwnDisplay())
        return;

    KerfmillAudioProcessor processor;
    KerfmillAudioProcessorEditor editor (processor, processor.meterLeft, processor.meterRight);
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return peer->isFocused(); }));

    auto& box = editor.getSliceEditor()->getZoomFactorLabel();
    click (box, box.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (box.isBeingEdited());

    peer->handleFocusLoss();
    pumpFor (100);
    EXPECT_TRUE (box.isBeingEdited()) << "the field closed when the window lost the focus";

    peer->handleKeyPress (juce::KeyPress ('5', {}, '5'));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([&] { return box.getText() == "x 5"; })) << box.getText();

    // The field still ends as before when another control takes the focus.
    click (box, box.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (box.isBeingEdited());
    editor.getBrowserButton().setWantsKeyboardFocus (true);
    editor.getBrowserButton().grabKeyboardFocus();
    EXPECT_TRUE (pumpUntil ([&] { return ! box.isBeingEdited(); }));
    editor.removeFromDesktop();
}

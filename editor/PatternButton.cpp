#include "editor/PatternButton.h"
#include "editor/PluginEditor.h"
#include "views/WindowFocusReturn.h"

PatternButton::PatternButton()
{
    // It opens the copy menu: a Return after the menu closes must not press it.
    WindowFocusReturn::clickLeavesFocus (*this);
}

void PatternButton::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
    {
        juce::TextButton::mouseDown (e);
        return;
    }

    // The press never reaches the button's own handling, so it neither clicks nor toggles.
    if (auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>())
        editor->showSnapCopyPastePopMenu (snapshotIndex, *this);
}

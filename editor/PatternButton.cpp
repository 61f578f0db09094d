#include "editor/PatternButton.h"
#include "editor/PluginEditor.h"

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

#include "editor/SnapshotCopyMenu.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"

juce::PopupMenu SnapshotCopyMenu::createMenu (int snapshotIndex)
{
    juce::PopupMenu destinations;
    for (int n = 1; n <= StepData::numSnapshots; ++n)
        if (n != snapshotIndex + 1)
            destinations.addItem (n, "Pattern " + juce::String (n));

    juce::PopupMenu menu;
    menu.addSubMenu ("Copy pattern " + juce::String (snapshotIndex + 1) + " & paste it to", destinations);
    return menu;
}

void SnapshotCopyMenu::show (KerfmillAudioProcessorEditor& editor, int snapshotIndex, juce::TextButton& button)
{
    const auto mouse = juce::Desktop::getMousePosition();
    const auto editorWidth = (float) editor.getWidth();

    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (editorWidth * minimumWidthPerEditorWidth))
                             .withStandardItemHeight ((int) (editorWidth * itemHeightPerEditorWidth))
                             .withMaximumNumColumns (maximumColumns)
                             .withTargetComponent (&button)
                             .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });

    juce::Component::SafePointer<KerfmillAudioProcessorEditor> safeEditor (&editor);
    createMenu (snapshotIndex).showMenuAsync (options, [safeEditor, snapshotIndex] (int result)
    {
        // The processor may be gone with the window: act only while the editor is there.
        if (safeEditor != nullptr)
            handleMenuResult (safeEditor->getProcessor(), snapshotIndex, result);
    });
}

bool SnapshotCopyMenu::handleMenuResult (KerfmillAudioProcessor& processor, int source, int menuResult)
{
    const auto destination = menuResult - 1;

    if (menuResult < 1 || processor.engine == nullptr
        || ! juce::isPositiveAndBelow (source, StepData::numSnapshots)
        || ! juce::isPositiveAndBelow (destination, StepData::numSnapshots))
        return false;

    // A state a host's thread loaded may still wait for the message thread: it is older than
    // this copy.
    processor.takeLoadedState();
    processor.engine->getPatternStore().copySnapshot (source, destination);

    // The grid shows the host parameters of the selected snapshot: a copy onto it must reach them.
    const auto* selected = processor.getValueTreeState().getRawParameterValue ("ptrn_snap");
    if (selected != nullptr && StepData::clampSnapshot ((int) selected->load()) == destination)
        processor.recallSnapshot (destination);

    return true;
}

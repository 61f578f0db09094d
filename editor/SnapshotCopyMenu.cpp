#include "editor/SnapshotCopyMenu.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "views/WindowFocusReturn.h"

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
    auto focusReturn = std::make_shared<WindowFocusReturn> (&editor);
    createMenu (snapshotIndex).showMenuAsync (options, [safeEditor, snapshotIndex, focusReturn] (int result)
    {
        focusReturn->handBack();

        // The processor may be gone with the window: act only while the editor is there.
        if (safeEditor != nullptr)
            handleMenuResult (safeEditor->getProcessor(), snapshotIndex, result);
    });
}

bool SnapshotCopyMenu::handleMenuResult (KerfmillAudioProcessor& processor, int source, int menuResult)
{
    // One change of the state: a load a host set is taken first, as it is older than this copy,
    // and a copy onto the selected snapshot reaches the host parameters within it.
    return menuResult >= 1 && processor.copySnapshot (source, menuResult - 1);
}

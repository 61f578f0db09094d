/*
 * Keeps a combo box and a host parameter in step. The parameter's normalised value picks an item
 * by rounding it times the number of items minus one. A user's choice sends that item's fraction
 * of the range as one complete gesture inside runWindowEditOf. The followingParameter flag
 * suppresses the echo while the box follows.
 */
#include "editor/WindowComboBoxAttachment.h"
#include "core/ZvParamBase.h"

WindowComboBoxAttachment::WindowComboBoxAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                                    juce::ComboBox& boxToUse)
    : state (s),
      box (boxToUse),
      parameter (*s.getParameter (parameterId)),
      attachment (parameter, [this] (float value) { followParameter (value); }, s.undoManager)
{
    attachment.sendInitialUpdate();
    box.addListener (this);
}

WindowComboBoxAttachment::~WindowComboBoxAttachment()
{
    box.removeListener (this);
}

void WindowComboBoxAttachment::followParameter (float plainValue)
{
    // Example: with 5 items, a normalised 0.6 gives roundToInt (0.6 × 4) = 2, the third item; if
    // that item is already selected, nothing is set or sent.
    const auto index = juce::roundToInt (parameter.convertTo0to1 (plainValue) * (float) (box.getNumItems() - 1));
    if (index == box.getSelectedItemIndex())
        return;

    const juce::ScopedValueSetter<bool> following (followingParameter, true);
    box.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void WindowComboBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    if (followingParameter)
        return;

    const auto numItems = box.getNumItems();
    // With 5 items, index 2 sends 0.5 of the range; a box with zero or one item sends the bottom
    // of the range.
    const auto normalised = numItems > 1 ? (float) box.getSelectedItemIndex() / (float) (numItems - 1) : 0.0f;
    ZvValueTreeHandler::runWindowEditOf (state, [this, normalised]
    {
        attachment.setValueAsCompleteGesture (parameter.convertFrom0to1 (normalised));
    });
}

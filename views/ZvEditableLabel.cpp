#include "views/ZvEditableLabel.h"

bool ZvEditableLabel::keyPressed (const juce::KeyPress& key)
{
    // While the field is open the label is modal: keys come here when the field lacks the focus.
    if (auto* field = getCurrentTextEditor())
    {
        field->grabKeyboardFocus();
        return field->keyPressed (key);
    }

    return juce::Label::keyPressed (key);
}

void ZvEditableLabel::textEditorFocusLost (juce::TextEditor& field)
{
    // No component has the focus: another window took it, not another control of ours.
    if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
        return;

    juce::Label::textEditorFocusLost (field);
}

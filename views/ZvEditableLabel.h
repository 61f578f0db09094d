#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label the user types into (a single click opens its text field) that keeps its text field
    open and taking keys while the plug-in's window gains the keyboard focus. Message thread.

    In a host a click into the plug-in's window often activates the host's top-level window as
    well: the window system then takes the keyboard focus away from the plug-in's window for a
    moment, or hands it to the window only after the click. The framework's label closes its
    text field on any loss of focus and, while the field is open, routes keys that arrive before
    the field has the focus to the label itself; the typed text was lost until a second click.
    Here a loss of focus to another window keeps the field open (it takes the focus back with
    the window), and keys that reach the label go on to its field. A click elsewhere in the
    window, Return, Escape or the focus moving to another control end the edit as before. */
class ZvEditableLabel : public juce::Label
{
public:
    ZvEditableLabel() = default;

    bool keyPressed (const juce::KeyPress& key) override;

protected:
    void textEditorFocusLost (juce::TextEditor& field) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvEditableLabel)
};

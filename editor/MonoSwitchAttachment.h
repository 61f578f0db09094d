#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps the sequencer strip's "Mono" switch showing the mono that the state tree stores (the
    `monomode` property of its `uistate` child, on when above 0) whatever changes it: a preset,
    a paste, a host restore, a click.

    It only shows: nothing here writes the switch's state into the model. A click toggles the
    mono that plays (SeqCtrlPanel::monoSwitched), and the switch follows from here.

    Message thread only, as the tree it watches: a state that a host's thread loads reaches the
    tree, and so the switch, when the message thread takes the load. */
class MonoSwitchAttachment : private juce::ValueTree::Listener
{
public:
    /** Shows the mono that `stateTree` stores on `monoSwitch`, now and after every change.
        `stateTree` is the parameter state's own tree object, so that a tree assigned to it (a
        whole state replaced) is followed too; both must outlive the attachment. */
    MonoSwitchAttachment (juce::Button& monoSwitch, juce::ValueTree& stateTree);
    ~MonoSwitchAttachment() override;

    /** The mono a state tree stores: its `uistate` child's `monomode`, read as a number, is
        above 0. Off when either is missing. */
    static bool isMonoOn (const juce::ValueTree& stateTree);

private:
    /** Sets the switch from the tree without notifying its listeners. Message thread. */
    void showStoredMono();
    /** The stored mono may have changed: shows it. */
    void storedMonoMayHaveChanged();
    bool isStoredMonoTree (const juce::ValueTree& tree) const;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    juce::Button& monoSwitch;
    juce::ValueTree& stateTree;
    // Looked up once: every recorded parameter value passes through the listener.
    const juce::Identifier uiStateType, monoModeProperty;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MonoSwitchAttachment)
};

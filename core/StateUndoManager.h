#pragma once

#include "core/ChangeDoor.h"
#include <juce_data_structures/juce_data_structures.h>

/** The processor's undo history. Undo and redo change the state like any other edit, so they
    pass through the state's door: a load a host set first (which starts a fresh history, so an
    undo never reaches past a load), and the whole step under the state lock, so a save holds all
    of it or none of it.

    Where one step ends and the next begins is decided here:
    - a press the user holds on a control of the window (a drag, a sweep over a grid row) is one
      step, from the press to the release, however long it lasts;
    - other edits (the wheel, keys, single clicks, host changes) group into one step until the
      quiet time after the last change has passed (quietTimePassed);
    - an action that makes many changes (a step tool) is one step of its own (endStep on both
      sides).
    The parameter state records its values here from a timer of its own: every boundary first
    flushes them (setFlush), so a change lands in the step it was made in, whenever that timer
    runs.

    The framework's undo and redo are not virtual: these hide them, and callers reach them
    through this type (the processor's member). Message thread. */
class StateUndoManager : public juce::UndoManager
{
public:
    StateUndoManager() = default;

    /** The door undo and redo pass through; nullptr for none. */
    void setDoor (ChangeDoor newDoor) { door = std::move (newDoor); }

    /** What records every change made so far (the parameter state's copy of its values into its
        tree); nullptr for nothing to flush. */
    void setFlush (std::function<void()> newFlush) { flush = std::move (newFlush); }

    bool undo();
    bool redo();

    /** Ends the current step: every change made so far is in it, and the next change begins a
        new one. */
    void endStep();

    /** The user presses a control and holds it: the step that the press begins lasts until the
        matching pressEnded (presses held at once share it). */
    void pressBegan();
    void pressEnded();
    bool isPressHeld() const noexcept { return pressesHeld > 0; }

    /** The quiet time after the last change has passed: ends the step, unless a press is held
        (its release ends it). */
    void quietTimePassed();

private:
    ChangeDoor door;
    std::function<void()> flush;
    int pressesHeld = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateUndoManager)
};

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
    - a double click is one step with the click that began it: after a release the press's step
      stays open for the double-click time, and the next press or action of the control that
      began it (the second click, the double click's reset) continues it; any other control's
      press or action, and any other boundary, ends it first;
    - other edits (the wheel, keys, single clicks, host changes) group into one step until the
      quiet time after the last change has passed (quietTimePassed);
    - an action that makes many changes (a step tool) is one step of its own (endStep on both
      sides).
    The parameter state records its values here from a timer of its own: every boundary first
    flushes them (setFlush), so a change lands in the step it was made in, whenever that timer
    runs.

    The framework's undo and redo are not virtual: these hide them, and callers reach them
    through this type (the processor's member). Message thread. */
class StateUndoManager : public juce::UndoManager,
                         private juce::Timer
{
public:
    StateUndoManager() = default;
    ~StateUndoManager() override;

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

    /** The user presses `control` (any token of the control: its component) and holds it: the
        step that the press begins lasts until the matching pressEnded (presses held at once share
        it), and stays open for the double-click time after it for the control that began it. */
    void pressBegan (const void* control);
    void pressEnded();
    bool isPressHeld() const noexcept { return pressesHeld > 0; }

    /** `control` makes an edit that is one action (a click, a choice, a wheel turn, a key, a
        double click's reset): part of the step a press of the same control left open, otherwise
        apart from it. */
    void actionBegan (const void* control);

    /** The quiet time after the last change has passed: ends the step, unless a press is held
        (its release ends it) or a released press's step stays open for a double click. */
    void quietTimePassed();

private:
    /** True when `control` continues the step a press of it left open for a double click;
        the step is then no longer kept open for one. */
    bool continuesDoubleClick (const void* control);
    /** The double-click time after a release has passed. */
    void timerCallback() override;

    ChangeDoor door;
    std::function<void()> flush;
    int pressesHeld = 0;
    // The control whose press began the current step, and the one whose released press keeps
    // it open for a double click (nullptr: none). Only compared, never used to reach a control.
    const void* pressedControl = nullptr;
    const void* openForDoubleClick = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateUndoManager)
};

#pragma once

#include "core/ChangeDoor.h"
#include <juce_data_structures/juce_data_structures.h>

/** The processor's undo history. Undo and redo change the state like any other edit, so they
    pass through the state's door: a load a host set first (which starts a fresh history, so an
    undo never reaches past a load), and the whole step under the state lock, so a save holds all
    of it or none of it.

    The framework's undo and redo are not virtual: these hide them, and callers reach them
    through this type (the processor's member). Message thread. */
class StateUndoManager : public juce::UndoManager
{
public:
    StateUndoManager() = default;

    /** The door undo and redo pass through; nullptr for none. */
    void setDoor (ChangeDoor newDoor) { door = std::move (newDoor); }

    bool undo();
    bool redo();

private:
    ChangeDoor door;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateUndoManager)
};

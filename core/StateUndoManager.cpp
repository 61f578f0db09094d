#include "core/StateUndoManager.h"

bool StateUndoManager::undo()
{
    bool undone = false;
    passThrough (door, [this, &undone] { undone = juce::UndoManager::undo(); });
    return undone;
}

bool StateUndoManager::redo()
{
    bool redone = false;
    passThrough (door, [this, &redone] { redone = juce::UndoManager::redo(); });
    return redone;
}

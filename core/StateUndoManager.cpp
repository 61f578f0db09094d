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

void StateUndoManager::endStep()
{
    if (flush != nullptr)
        flush();

    beginNewTransaction();
}

void StateUndoManager::pressBegan()
{
    // The edits before the press are a step of their own.
    if (pressesHeld++ == 0)
        endStep();
}

void StateUndoManager::pressEnded()
{
    jassert (pressesHeld > 0);
    if (pressesHeld > 0 && --pressesHeld == 0)
        endStep();
}

void StateUndoManager::quietTimePassed()
{
    if (pressesHeld == 0)
        endStep();
}

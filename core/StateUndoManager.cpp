#include "core/StateUndoManager.h"
#include <juce_gui_basics/juce_gui_basics.h>

StateUndoManager::~StateUndoManager()
{
    stopTimer();
}

bool StateUndoManager::undo()
{
    // A step left open for a double click is complete once the user asks for an undo.
    if (openForDoubleClick != nullptr)
        endStep();

    bool undone = false;
    passThrough (door, [this, &undone] { undone = juce::UndoManager::undo(); });
    return undone;
}

bool StateUndoManager::redo()
{
    if (openForDoubleClick != nullptr)
        endStep();

    bool redone = false;
    passThrough (door, [this, &redone] { redone = juce::UndoManager::redo(); });
    return redone;
}

void StateUndoManager::endStep()
{
    openForDoubleClick = nullptr;
    stopTimer();

    if (flush != nullptr)
        flush();

    beginNewTransaction();
}

void StateUndoManager::pressBegan (const void* control)
{
    if (pressesHeld++ > 0)
        return;

    // The edits before the press are a step of their own, unless the press is a double click's
    // second.
    if (! continuesDoubleClick (control))
        endStep();

    pressedControl = control;
}

void StateUndoManager::pressEnded()
{
    jassert (pressesHeld > 0);
    if (pressesHeld == 0 || --pressesHeld > 0)
        return;

    // Every change of the press is in its step; the step waits for a double click of the control
    // whose press began it, for as long as the framework counts clicks as one.
    if (flush != nullptr)
        flush();

    openForDoubleClick = pressedControl;
    startTimer (juce::MouseEvent::getDoubleClickTimeout());
}

void StateUndoManager::actionBegan (const void* control)
{
    if (openForDoubleClick != nullptr && ! continuesDoubleClick (control))
        endStep();
}

bool StateUndoManager::continuesDoubleClick (const void* control)
{
    if (openForDoubleClick == nullptr || openForDoubleClick != control)
        return false;

    openForDoubleClick = nullptr;
    stopTimer();
    return true;
}

void StateUndoManager::timerCallback()
{
    stopTimer();
    if (openForDoubleClick != nullptr && pressesHeld == 0)
        endStep();
}

void StateUndoManager::quietTimePassed()
{
    if (pressesHeld == 0 && openForDoubleClick == nullptr)
        endStep();
}

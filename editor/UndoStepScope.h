#pragma once

class KerfmillAudioProcessor;

/** Makes the parameter edits made during its lifetime one step of the processor's undo history,
    apart from the edits before and after it.

    Both ends end the history's current step (StateUndoManager::endStep, which first records every
    value changed so far): edits made just before a tool click stay a step of their own, and the
    tool's many writes undo together. Message thread. */
class UndoStepScope
{
public:
    explicit UndoStepScope (KerfmillAudioProcessor& processor);
    ~UndoStepScope();

    UndoStepScope (const UndoStepScope&) = delete;
    UndoStepScope& operator= (const UndoStepScope&) = delete;

private:
    KerfmillAudioProcessor& processor;
};

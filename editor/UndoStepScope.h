#pragma once

class KerfmillAudioProcessor;

/** Makes the parameter edits made during its lifetime one step of the processor's undo history,
    apart from the edits before and after it.

    The parameter state copies parameter values into its tree, where the undo manager records
    them, on its own timer; so both ends flush that copy before they close the transaction. Edits
    made just before a tool click therefore stay a step of their own, and the tool's many writes
    undo together. Message thread. */
class UndoStepScope
{
public:
    explicit UndoStepScope (KerfmillAudioProcessor& processor);
    ~UndoStepScope();

    UndoStepScope (const UndoStepScope&) = delete;
    UndoStepScope& operator= (const UndoStepScope&) = delete;

private:
    void closeTransaction();

    KerfmillAudioProcessor& processor;
};

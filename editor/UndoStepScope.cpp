/*
 * Ends the processor's undo step on construction and again on destruction.
 */
#include "editor/UndoStepScope.h"
#include "core/PluginProcessor.h"

UndoStepScope::UndoStepScope (KerfmillAudioProcessor& p) : processor (p)
{
    processor.undoManager.endStep();
}

UndoStepScope::~UndoStepScope()
{
    processor.undoManager.endStep();
}

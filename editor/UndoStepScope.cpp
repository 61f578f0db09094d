#include "editor/UndoStepScope.h"
#include "core/PluginProcessor.h"

UndoStepScope::UndoStepScope (KerfmillAudioProcessor& p) : processor (p)
{
    closeTransaction();
}

UndoStepScope::~UndoStepScope()
{
    closeTransaction();
}

void UndoStepScope::closeTransaction()
{
    // copyState flushes the parameter values into the tree, so the undo manager has recorded
    // every edit so far before the boundary is set.
    if (processor.parameterState != nullptr)
        processor.parameterState->copyState();

    processor.undoManager.beginNewTransaction();
}

#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The shared default of one pattern snapshot: a "snapstate" tree and the ids a snapshot
    recalls. Held through juce::SharedResourcePointer; built and read on the message thread. */
class SnapshotParams
{
public:
    SnapshotParams();

    /** The type of every snapshot tree: a name in every stored state, never rename it. */
    static constexpr const char* treeType = "snapstate";

    juce::ValueTree defaultSnapState;
    juce::StringArray snapParamIds;

    static constexpr int numSnapshots = 24;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotParams)
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The shared default of one pattern snapshot: a "snapstate" tree and the ids a snapshot
    recalls. Held through juce::SharedResourcePointer; built and read on the message thread. */
class SnapshotParams
{
public:
    SnapshotParams();

    juce::ValueTree defaultSnapState;
    juce::StringArray snapParamIds;

    static constexpr int numSnapshots = 24;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotParams)
};

/*
 * Captures the rest of the state, the output lock and the snapshot trees by reference, and
 * compares two captures.
 */
#include "core/StateBesideParameters.h"

StateBesideParameters::StateBesideParameters (PluginStateXml::Rest r, bool locked, const StepData& store)
    : rest (std::move (r)), outputLocked (locked)
{
    for (size_t k = 0; k < snapshotTrees.size(); ++k)
        snapshotTrees[k] = store.snapshots[k].state;
}

bool StateBesideParameters::operator== (const StateBesideParameters& other) const
{
    if (rest != other.rest || outputLocked != other.outputLocked)
        return false;

    // The same tree object counts as equal at once; only two different trees are compared by
    // content.
    for (size_t k = 0; k < snapshotTrees.size(); ++k)
        if (snapshotTrees[k] != other.snapshotTrees[k] && ! snapshotTrees[k].isEquivalentTo (other.snapshotTrees[k]))
            return false;

    return true;
}

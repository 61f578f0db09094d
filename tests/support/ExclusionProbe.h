#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>

namespace kerfmill::test
{
    /** Listens to a tree the message thread owns and counts its changes, and those made by a
        thread that held neither the message thread nor its lock: each of those is a fault. */
    class ExclusionProbe : private juce::ValueTree::Listener
    {
    public:
        explicit ExclusionProbe (juce::ValueTree& treeToWatch)
            : tree (treeToWatch)
        {
            tree.addListener (this);
        }
        ~ExclusionProbe() override { tree.removeListener (this); }

        int getChanges() const noexcept { return changes.load(); }
        int getChangesWithoutExclusion() const noexcept { return changesWithoutExclusion.load(); }

    private:
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            changes.fetch_add (1);
            if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
                changesWithoutExclusion.fetch_add (1);
        }

        juce::ValueTree& tree;
        std::atomic<int> changes { 0 }, changesWithoutExclusion { 0 };
    };
}

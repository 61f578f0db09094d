#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>

namespace kerfmill::test
{
    /** Listens to a tree the message thread owns and counts its changes, and those made on
        another thread: each of those is a fault. */
    class MessageThreadProbe : private juce::ValueTree::Listener
    {
    public:
        explicit MessageThreadProbe (juce::ValueTree& treeToWatch)
            : tree (treeToWatch)
        {
            tree.addListener (this);
        }
        ~MessageThreadProbe() override { tree.removeListener (this); }

        int getChanges() const noexcept { return changes.load(); }
        int getChangesOffTheMessageThread() const noexcept { return changesOffTheMessageThread.load(); }

    private:
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            changes.fetch_add (1);
            if (! juce::MessageManager::existsAndIsCurrentThread())
                changesOffTheMessageThread.fetch_add (1);
        }

        juce::ValueTree& tree;
        std::atomic<int> changes { 0 }, changesOffTheMessageThread { 0 };
    };
}

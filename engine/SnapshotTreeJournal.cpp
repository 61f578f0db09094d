#include "engine/SnapshotTreeJournal.h"
#include <algorithm>

SnapshotTreeJournal::SnapshotTreeJournal (int numSnapshots, int numMapIndices)
    : numSnapshotSlots (numSnapshots),
      numIndices (numMapIndices),
      queue (numSnapshots, numMapIndices),
      entries ((size_t) (numSnapshots * numMapIndices)),
      newestBySnapshot ((size_t) numSnapshots, 0)
{
}

juce::uint64 SnapshotTreeJournal::collect()
{
    const juce::ScopedLock sl (lock);
    return collectLocked();
}

juce::uint64 SnapshotTreeJournal::collectLocked()
{
    // The queue has one consumer at a time: the lock is held around every drain.
    queue.drain ([this] (const Write& write)
    {
        auto& entry = entries[(size_t) (write.snapshot * numIndices + write.mapIndex)];
        entry.write = write;
        entry.sequence = ++lastSequence;
        newestBySnapshot[(size_t) write.snapshot] = lastSequence;
    });

    return lastSequence;
}

std::vector<SnapshotTreeJournal::Entry> SnapshotTreeJournal::writesSince (int snapshot, juce::uint64 since)
{
    std::vector<Entry> newer;

    if (juce::isPositiveAndBelow (snapshot, numSnapshotSlots))
    {
        const juce::ScopedLock sl (lock);
        collectLocked();

        // Most snapshots have no write newer than a reader's copy: no need to look through them.
        if (since < newestBySnapshot[(size_t) snapshot])
        {
            const auto first = entries.begin() + snapshot * numIndices;
            std::copy_if (first, first + numIndices, std::back_inserter (newer),
                          [since] (const Entry& e) { return e.sequence > since; });
        }
    }

    // In collection order: a property the tree lacks is added where its latest write puts it.
    std::sort (newer.begin(), newer.end(), [] (const Entry& a, const Entry& b) { return a.sequence < b.sequence; });
    return newer;
}

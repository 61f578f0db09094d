#pragma once

#include "engine/SnapshotTreeWriteQueue.h"
#include <vector>

/** The snapshot-tree writes of the pattern store, kept so that a thread other than the message
    thread can tell what the trees hold without touching them.

    Writers (parameter changes on any thread, the audio thread among them) push without locking
    or allocating, as into SnapshotTreeWriteQueue. collect() folds what was pushed into a table
    that keeps the latest write per snapshot and property, each stamped with a sequence number
    that grows with every write collected. The message thread applies to its trees the writes
    newer than what each tree holds (writesSince), and whoever reads a published copy of a tree
    adds the writes newer than that copy.

    push(): any thread, never blocks. Everything else: any thread but the audio thread; one
    critical section orders the collectors and readers and is held only while the table is
    read or updated, never while a caller's code runs. */
class SnapshotTreeJournal
{
public:
    using Write = SnapshotTreeWriteQueue::Write;
    using Kind = SnapshotTreeWriteQueue::Kind;

    SnapshotTreeJournal (int numSnapshots, int numMapIndices);

    /** Records a write. Any thread; never blocks or allocates. Out-of-range targets are ignored. */
    void push (const Write& write) noexcept { queue.push (write); }

    /** Folds every pushed write into the table and returns the sequence number of the newest
        write collected so far (0 before the first). */
    juce::uint64 collect();

    /** A collected write with its sequence number. */
    struct Entry
    {
        Write write;
        juce::uint64 sequence = 0; // 0: never written
    };

    /** The latest write of each property of `snapshot` collected after sequence number
        `since`, in the order they were collected. Collects first. */
    std::vector<Entry> writesSince (int snapshot, juce::uint64 since);

private:
    juce::uint64 collectLocked();

    const int numSnapshotSlots;
    const int numIndices;
    SnapshotTreeWriteQueue queue;

    juce::CriticalSection lock;
    std::vector<Entry> entries;                 // snapshot * numIndices + mapIndex
    std::vector<juce::uint64> newestBySnapshot; // the newest write of each snapshot
    juce::uint64 lastSequence = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotTreeJournal)
};

#pragma once

#include "engine/LockFreeQueue.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

/** Snapshot-tree writes waiting to be collected. A parameter change on any thread (the audio
    thread among them) updates the snapshot's atomic fields at once and pushes its tree write
    here; the journal that owns the queue (SnapshotTreeJournal) drains the writes in order, on
    whichever thread collects them (a host's save, a load, the message thread).

    push() is lock-free and allocation-free from any number of threads. Should the queue ever
    fill, a write falls back to a preallocated table that keeps the latest value per snapshot
    and property; once a property has spilled there, its later writes follow it until the table
    is drained, so the newest value always lands last and no write is lost. drain() runs on
    one thread at a time (SnapshotTreeJournal orders its collectors). */
class SnapshotTreeWriteQueue
{
public:
    enum class Kind : juce::uint8 { intValue, boolValue, doubleValue };

    struct Write
    {
        int snapshot = 0;
        int mapIndex = 0;
        Kind kind = Kind::doubleValue;
        double value = 0.0;
        // The snapshot's fill generation the writer read before it stored its field
        // (StepData::getFillGeneration).
        juce::uint32 fillGeneration = 0;
    };

    static constexpr size_t queueCapacity = 4096;

    SnapshotTreeWriteQueue (int numSnapshots, int numMapIndices);

    /** Queues a write. Any thread; never blocks or allocates. Out-of-range targets are ignored. */
    void push (const Write& write) noexcept;

    /** Hands every pending write, oldest first, to `apply`. Any thread but the audio thread, one
        at a time. */
    void drain (const std::function<void (const Write&)>& apply);

private:
    struct Spill
    {
        std::atomic<double> value { 0.0 };
        std::atomic<juce::uint8> kind { 0 };
        std::atomic<juce::uint32> fillGeneration { 0 };
        std::atomic<bool> pending { false };
    };

    Spill& spillFor (int snapshot, int mapIndex) noexcept { return spills[(size_t) (snapshot * numIndices + mapIndex)]; }

    const int numSnapshotSlots;
    const int numIndices;
    LockFreeQueue<Write, queueCapacity> queue;
    std::vector<Spill> spills;
    std::atomic<bool> anySpilled { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotTreeWriteQueue)
};

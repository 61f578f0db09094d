#include "engine/SnapshotTreeWriteQueue.h"

namespace
{
    // A drain pops at most this many queued writes before it gives up for this round, so
    // producers that never pause cannot keep the collecting thread inside one drain.
    constexpr size_t maxPopsPerDrain = 4 * SnapshotTreeWriteQueue::queueCapacity;
}

SnapshotTreeWriteQueue::SnapshotTreeWriteQueue (int numSnapshots, int numMapIndices)
    : numSnapshotSlots (numSnapshots),
      numIndices (numMapIndices),
      spills ((size_t) (numSnapshots * numMapIndices))
{
}

void SnapshotTreeWriteQueue::push (const Write& write) noexcept
{
    if (! juce::isPositiveAndBelow (write.snapshot, numSnapshotSlots) || ! juce::isPositiveAndBelow (write.mapIndex, numIndices))
        return;

    auto& spill = spillFor (write.snapshot, write.mapIndex);

    if (! spill.pending.load (std::memory_order_acquire) && queue.push (write))
        return;

    spill.value.store (write.value, std::memory_order_relaxed);
    spill.kind.store ((juce::uint8) write.kind, std::memory_order_relaxed);
    spill.fillGeneration.store (write.fillGeneration, std::memory_order_relaxed);
    // Release: the value and kind above are visible to the drain that sees the flag.
    spill.pending.store (true, std::memory_order_release);
    anySpilled.store (true, std::memory_order_release);
}

void SnapshotTreeWriteQueue::drain (const std::function<void (const Write&)>& apply)
{
    Write write;
    bool queueEmptied = false;

    for (size_t pops = 0; pops < maxPopsPerDrain; ++pops)
    {
        if (! queue.pop (write))
        {
            queueEmptied = true;
            break;
        }

        apply (write);
    }

    // Spilled values are newer than anything still queued for the same property, so they are
    // applied only once the queue has been seen empty.
    if (! queueEmptied || ! anySpilled.exchange (false, std::memory_order_acquire))
        return;

    for (int snapshot = 0; snapshot < numSnapshotSlots; ++snapshot)
    {
        for (int index = 0; index < numIndices; ++index)
        {
            auto& spill = spillFor (snapshot, index);

            if (! spill.pending.exchange (false, std::memory_order_acquire))
                continue;

            write.snapshot = snapshot;
            write.mapIndex = index;
            write.kind = (Kind) spill.kind.load (std::memory_order_relaxed);
            write.value = spill.value.load (std::memory_order_relaxed);
            write.fillGeneration = spill.fillGeneration.load (std::memory_order_relaxed);
            apply (write);
        }
    }
}

/*
 * Carries step and chain positions from the audio thread to the message thread, and keeps the
 * current-snapshot selection in step between threads. publishStep and publishChain skip repeats,
 * record the latest value and queue an event in the lock-free FIFO. The timer's flush replays the
 * queued events in order into the Values, writes the latest values if the queue overflowed, and
 * then applies any pending snapshot. setCurrentSnapshot updates the atomic mirror, and
 * valueChanged keeps the mirror following direct edits.
 */
#include "engine/SeqPositionPublisher.h"
#include "platform/MessageThreadRecord.h"

namespace
{
    int clampSnapshot (int snapshot) noexcept
    {
        // Keeps every snapshot index in 0..numSnapshots-1: 30 becomes 23 and -1 becomes 0.
        return juce::jlimit (0, SeqPositionPublisher::numSnapshots - 1, snapshot);
    }
}

SeqPositionPublisher::SeqPositionPublisher (const juce::Value& stepPosition, const juce::Value& chainPosition,
                                            const juce::Value& currentSnapshot)
    : stepValue (stepPosition), chainValue (chainPosition), snapshotValue (currentSnapshot)
{
    // The mirror starts from the Value's current contents; text that is not a number gives 0.
    snapshotMirror.store (clampSnapshot (snapshotValue.getValue().toString().getIntValue()), std::memory_order_relaxed);
    snapshotValue.addListener (this);
}

SeqPositionPublisher::~SeqPositionPublisher()
{
    // Stops the timer before anything else, so no flush runs while members are being destroyed.
    stopTimer();
    snapshotValue.removeListener (this);
}

void SeqPositionPublisher::publishStep (int step) noexcept
{
    // Only the producer thread touches lastQueuedStep, so this skip needs no atomic, and a repeat
    // takes no queue slot.
    if (step == lastQueuedStep)
        return;

    lastQueuedStep = step;
    // Stored even when push finds the queue full, so flush can still reach this value after an
    // overflow.
    latestStep.store (step, std::memory_order_relaxed);
    push (Target::step, step);
}

void SeqPositionPublisher::publishChain (int slot) noexcept
{
    if (slot == lastQueuedChain)
        return;

    lastQueuedChain = slot;
    latestChain.store (slot, std::memory_order_relaxed);
    push (Target::chain, slot);
}

void SeqPositionPublisher::push (Target target, int value) noexcept
{
    // AbstractFifo: the write position is released after the event is stored, and flush
    // acquires it before reading, so a popped event is always complete.
    const auto scope = fifo.write (1);

    // A full queue drops the event and only raises the flag.
    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        overflowed.store (true, std::memory_order_release);
        return;
    }

    // One slot was requested, so it lies in exactly one of the two blocks.
    const auto index = scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2;
    events[(size_t) index] = { target, value };
}

void SeqPositionPublisher::flush()
{
    auto apply = [this] (const Event& event)
    {
        (event.target == Target::step ? stepValue : chainValue) = event.value;
    };

    // Takes what is ready now; events pushed during the loops wait for the next flush.
    const auto scope = fifo.read (fifo.getNumReady());

    for (int i = 0; i < scope.blockSize1; ++i)
        apply (events[(size_t) (scope.startIndex1 + i)]);

    for (int i = 0; i < scope.blockSize2; ++i)
        apply (events[(size_t) (scope.startIndex2 + i)]);

    // Dropped events may leave the replay on an older value, so the latest reported step and chain
    // are written last.
    if (overflowed.exchange (false, std::memory_order_acquire))
    {
        if (const auto step = latestStep.load (std::memory_order_relaxed); step != unpublished)
            stepValue = step;

        if (const auto chain = latestChain.load (std::memory_order_relaxed); chain != unpublished)
            chainValue = chain;
    }

    if (snapshotPending.exchange (false, std::memory_order_acquire))
        snapshotValue = snapshotMirror.load (std::memory_order_relaxed);
}

void SeqPositionPublisher::setCurrentSnapshot (int snapshot)
{
    snapshot = clampSnapshot (snapshot);
    snapshotMirror.store (snapshot, std::memory_order_relaxed);

    // The audio thread learns it is not the message thread without a lock; the timer applies its
    // selection.
    if (MessageThreadRecord::isCurrentThread())
    {
        // This selection is newer than any pending one, which must not overwrite it.
        snapshotPending.store (false, std::memory_order_relaxed);
        snapshotValue = snapshot;
        return;
    }

    snapshotPending.store (true, std::memory_order_release);
}

void SeqPositionPublisher::valueChanged (juce::Value& value)
{
    // Someone set the value directly: follow it, unless a newer selection from another thread
    // is still waiting to be applied.
    if (! snapshotPending.load (std::memory_order_acquire))
        snapshotMirror.store (clampSnapshot (value.getValue().toString().getIntValue()), std::memory_order_relaxed);
}

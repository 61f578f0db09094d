/*
 * Moves the chain one step at a time on the audio thread. process() counts steps within a slot,
 * advances the slot on a wrap and keeps it inside the chain size, then maps the slot through the
 * start offset to an index and returns the snapshot stored for that index. restart() and
 * alignToHost() reset or set the counters and flag a restart, so the next process() publishes the
 * chain position even without a wrap.
 */
#include "engine/Chainer.h"

namespace
{
    constexpr int noPosition = -1;
    constexpr int beforeFirstStep = -1;   // a step counter that reaches 0 at the next step
}

Chainer::Chainer (SeqPositionPublisher& publisher)
    : positionPublisher (publisher)
{
    for (auto& snapshot : slotSnapshots)
        snapshot.store (0, std::memory_order_relaxed);

    // Maps an offset position to a step of the 16-step pattern; for example, entry 17 holds 1.
    for (int i = 0; i < slotIndexTableSize; ++i)
        slotIndexTable[(size_t) i] = i % numPatternSteps;
}

int Chainer::getChainSize() const noexcept
{
    // Sizes outside 1..64 cannot come from the parameter range; keep the slot inside the chain.
    return juce::jlimit (1, maxSlots, chainSize.load (std::memory_order_relaxed));
}

int Chainer::currentStepsPerSlot() const noexcept
{
    return juce::jmax (1, stepsPerSlot.load (std::memory_order_relaxed));
}

int Chainer::slotIndex() const noexcept
{
    const auto start = chainStart.load (std::memory_order_relaxed);

    // A start of 0 or less uses the slot itself, which can be up to 63, while an offset position
    // always gives 0..15.
    if (start <= 0)
        return slot;

    const auto position = (juce::int64) start + slot;
    return position < slotIndexTableSize ? slotIndexTable[(size_t) position] : (int) (position % numPatternSteps);
}

int Chainer::snapshotOfSlotIndex (int index) const noexcept
{
    return juce::jlimit (0, SeqPositionPublisher::numSnapshots - 1,
                         slotSnapshots[(size_t) juce::jlimit (0, maxSlots - 1, index)].load (std::memory_order_relaxed));
}

int Chainer::process() noexcept
{
    const auto counter = stepCounter + 1;
    // With 4 steps per slot after a restart, the counter runs 0, 1, 2, 3, and the fifth step wraps
    // it to 0 and moves to the next slot.
    const auto wrapped = counter >= currentStepsPerSlot();
    stepCounter = wrapped ? 0 : counter;
    slot = (wrapped ? slot + 1 : slot) % getChainSize();

    const auto index = slotIndex();

    if ((getIsOn() && wrapped) || restartPending)
    {
        positionPublisher.publishChain (index);
        restartPending = false;
    }

    return snapshotOfSlotIndex (index);
}

void Chainer::restart() noexcept
{
    slot = 0;
    stepCounter = beforeFirstStep;

    if (getIsOn())
        restartPending = true;
}

void Chainer::alignToHost (juce::int64 stepsSinceZero) noexcept
{
    if (getSyncToSongPosition())
    {
        const auto steps = (juce::int64) currentStepsPerSlot();
        const auto n = juce::jmax ((juce::int64) 0, stepsSinceZero);
        // Reduced into the chain at once, so the block-start lookup stays inside the 64 slots.
        slot = (int) ((n / steps) % getChainSize());
        stepCounter = (int) (n % steps);
        restartPending = true;
        return;
    }

    slot = 0;
    stepCounter = beforeFirstStep;
    restartPending = getIsOn();
    positionPublisher.publishChain (noPosition);
}

int Chainer::getSlotSnapshot() const noexcept
{
    return snapshotOfSlotIndex (slot);
}

void Chainer::setSlotSnapshot (int slotNumber, int snapshot) noexcept
{
    if (slotNumber >= 1 && slotNumber <= maxSlots)
        slotSnapshots[(size_t) (slotNumber - 1)].store (snapshot, std::memory_order_relaxed);
}

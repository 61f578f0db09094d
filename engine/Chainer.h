#pragma once

#include "engine/SeqPositionPublisher.h"
#include <array>
#include <atomic>

/** The pattern chainer: a chain of up to 64 slots, each naming a pattern snapshot, moving to
    the next slot every 16, 8 or 4 steps and optionally aligned to the host song position.

    Settings are written by parameter changes on any thread and read by the audio thread, so
    each is a relaxed atomic. The counters (slot, step counter, restart flag) belong to the
    audio thread: process, restart and alignment run there. The published slot reaches the
    chain-position value through the sequencer's position publisher. */
class Chainer
{
public:
    static constexpr int maxSlots = 64;
    static constexpr int slotIndexTableSize = 256;
    static constexpr int numPatternSteps = 16;

    explicit Chainer (SeqPositionPublisher& publisher);

    /** Advances the chain by one step and returns the snapshot of the resulting slot. Audio thread. */
    int process() noexcept;

    /** Starts the chain over from its first slot (a sequence restart). Audio thread. */
    void restart() noexcept;

    /** Aligns the chain to the host position at transport start: `stepsSinceZero` is the host
        position counted in steps (floor of ppq over the cycle length of the speed). Without host
        sync the chain starts from its first slot and the published position becomes -1. Audio thread. */
    void alignToHost (juce::int64 stepsSinceZero) noexcept;

    /** The snapshot of the current slot (without the start offset), for a block's start. */
    int getSlotSnapshot() const noexcept;

    //==============================================================================
    // Settings (any thread).
    void setOn (bool shouldBeOn) noexcept { isOn.store (shouldBeOn, std::memory_order_relaxed); }
    void setSyncToSongPosition (bool shouldSync) noexcept { syncToSongPosition.store (shouldSync, std::memory_order_relaxed); }
    void setStepsPerSlot (int steps) noexcept { stepsPerSlot.store (steps, std::memory_order_relaxed); }
    void setChainStart (int start) noexcept { chainStart.store (start, std::memory_order_relaxed); }
    void setChainSize (int size) noexcept { chainSize.store (size, std::memory_order_relaxed); }
    /** slotNumber 1..64. */
    void setSlotSnapshot (int slotNumber, int snapshot) noexcept;

    bool getIsOn() const noexcept { return isOn.load (std::memory_order_relaxed); }
    bool getSyncToSongPosition() const noexcept { return syncToSongPosition.load (std::memory_order_relaxed); }
    int getStepsPerSlot() const noexcept { return stepsPerSlot.load (std::memory_order_relaxed); }
    int getChainStart() const noexcept { return chainStart.load (std::memory_order_relaxed); }
    int getChainSize() const noexcept;

    // Counters (audio thread).
    int getSlot() const noexcept { return slot; }
    int getStepCounter() const noexcept { return stepCounter; }
    bool isRestartPending() const noexcept { return restartPending; }

private:
    int currentStepsPerSlot() const noexcept;
    int slotIndex() const noexcept;
    int snapshotOfSlotIndex (int index) const noexcept;

    std::atomic<bool> isOn { false };
    std::atomic<bool> syncToSongPosition { true };
    std::atomic<int> stepsPerSlot { 16 };
    std::atomic<int> chainStart { 0 };
    std::atomic<int> chainSize { 4 };

    int slot = 0;
    int stepCounter = 0;
    bool restartPending = false;

    SeqPositionPublisher& positionPublisher;
    std::array<std::atomic<int>, maxSlots> slotSnapshots;
    std::array<int, slotIndexTableSize> slotIndexTable {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chainer)
};

#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <array>
#include <atomic>

/** Carries the sequencer's observable positions from the audio thread to the message thread.

    The audio thread reports step and chain positions (publishStep, publishChain); each change
    goes into a preallocated single-producer queue (juce::AbstractFifo) and into an atomic
    holding the latest value. A message-thread timer (flush, every 20 ms) replays the queue in
    order into the juce::Values, so listeners see the same sequence of values. Should the queue
    overflow, flush still ends on the latest values.

    The current-snapshot value is set from any thread through setCurrentSnapshot: the atomic
    mirror (read by the audio thread) changes at once; on the message thread the juce::Value
    changes at once too, elsewhere the timer applies the mirror's latest value. The mirror also
    follows changes that others make to the value directly. */
class SeqPositionPublisher : private juce::Timer,
                             private juce::Value::Listener
{
public:
    static constexpr int flushIntervalMs = 20;
    static constexpr int numSnapshots = 24;

    /** Refers to the sources of the given values (it keeps its own Value objects, so it never
        touches the callers' Values after construction). The timer does not run yet: its owner
        starts it once the whole object it belongs to is built (a host may build the plug-in on
        a thread of its own while the message thread runs timers). */
    SeqPositionPublisher (const juce::Value& stepPosition, const juce::Value& chainPosition,
                          const juce::Value& currentSnapshot);
    ~SeqPositionPublisher() override;

    /** Starts the timer that flushes the reported positions. */
    void startFlushing() { startTimer (flushIntervalMs); }

    /** Audio thread (one producer). A repeat of the last reported value is skipped. */
    void publishStep (int step) noexcept;
    void publishChain (int slot) noexcept;

    /** Any thread. Clamped to 0..23. */
    void setCurrentSnapshot (int snapshot);

    /** The snapshot selection as the audio thread reads it. */
    int getCurrentSnapshot() const noexcept { return snapshotMirror.load (std::memory_order_relaxed); }

    /** Copies every reported change into the values, oldest first. Message thread. */
    void flush();

    /** Latest values reported by the audio thread (for callers that poll). */
    int getLatestStep() const noexcept { return latestStep.load (std::memory_order_relaxed); }
    int getLatestChain() const noexcept { return latestChain.load (std::memory_order_relaxed); }

private:
    enum class Target : juce::uint8 { step, chain };

    struct Event
    {
        Target target = Target::step;
        int value = 0;
    };

    void push (Target target, int value) noexcept;
    void timerCallback() override { flush(); }
    void valueChanged (juce::Value& value) override;

    static constexpr int queueSize = 512;
    static constexpr int unpublished = std::numeric_limits<int>::min();

    juce::Value stepValue, chainValue, snapshotValue;      // message thread only

    juce::AbstractFifo fifo { queueSize };
    std::array<Event, (size_t) queueSize> events {};

    // Written by the producer, read by flush.
    std::atomic<int> latestStep { unpublished }, latestChain { unpublished };
    std::atomic<bool> overflowed { false };

    // Producer-thread only: the last value queued per target.
    int lastQueuedStep = unpublished, lastQueuedChain = unpublished;

    std::atomic<int> snapshotMirror { 0 };
    std::atomic<bool> snapshotPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPositionPublisher)
};

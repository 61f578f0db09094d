#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>

/** When a snapshot selection is recalled into the host parameters, decided in one place.

    Selecting a snapshot (`ptrn_snap`, on any thread) makes it play at once and makes its recall
    due: the recall reads the snapshot's tree and sets the step parameters, which the host hears
    of, so it never runs inside the framework's callback of the selection (the framework holds a
    lock there, and the host may be inside a call of its own). It runs in a change of the state:
    - a selection made within a change on the message thread: when that change settles;
    - one made on the message thread outside a change (a host's own edit on its UI thread): in a
      change of its own at the message thread's next turn;
    - one made on another thread (automation on the audio thread, which may neither touch a
      value tree nor post a message): at the owner's next periodic turn (isDue()).
    A load drops a recall asked for before it (cancel()).

    It also keeps which snapshot's values the host parameters hold (getHeld()): the one last
    recalled, or the one a load selected with the values it set. A save compares the selection
    it read itself with it: a selection the parameters do not hold yet (due, or made by the audio
    thread while the save was read) is saved with the values its recall will set, so the state
    never names one snapshot with another's values.

    request(), getDue(), isDue(), cancel(), getHeld() and hold(): any thread; off the message
    thread they take no lock and allocate nothing (request() knows which thread calls it through
    MessageThreadRecord). take(): the message thread. */
class SnapshotRecallSchedule : private juce::AsyncUpdater
{
public:
    static constexpr int none = -1;

    /** `runChange` runs a change of the state on the message thread, which takes the recall as
        it settles. */
    explicit SnapshotRecallSchedule (int numSnapshots, std::function<void()> runChange);
    ~SnapshotRecallSchedule() override;

    /** Snapshot `snapshot` (clamped to the snapshots) was selected. `withinChange`: the caller is
        the message thread, inside a change of the state. */
    void request (int snapshot, bool withinChange) noexcept;

    /** The snapshot whose recall is due, or none. */
    int getDue() const noexcept { return due.load (std::memory_order_acquire); }
    bool isDue() const noexcept { return getDue() != none; }

    /** Message thread, as a change settles: the due recall, which is no longer due, or none. */
    int take() noexcept { return due.exchange (none, std::memory_order_acq_rel); }

    /** A load is under way: a recall asked for before it is dropped. */
    void cancel() noexcept { due.store (none, std::memory_order_release); }

    /** The host parameters hold the values of `snapshot` (clamped to the snapshots): it was
        recalled, or a load selected it and set them. Called under the state's lock, which
        orders it against saves. */
    void hold (int snapshot) noexcept;

    /** The snapshot whose values the host parameters hold. */
    int getHeld() const noexcept { return held.load (std::memory_order_acquire); }

private:
    void handleAsyncUpdate() override;

    const int numSnapshots;
    const std::function<void()> runChange;
    std::atomic<int> due { none };
    std::atomic<int> held { 0 }; // the parameters start with snapshot 0's defaults

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotRecallSchedule)
};

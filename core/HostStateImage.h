#pragma once

#include "core/Kerfmill_ParamProfile.h"
#include "core/PluginStateXml.h"
#include "engine/StepData.h"
#include <juce_events/juce_events.h>
#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The processor's state as a host call sees it, and the state a load applied on its way to the
    message thread.

    Host calls come on threads of the host's own and must never wait for the message thread,
    whose objects (value trees, Values, undo histories) only it may touch. So the state lives
    twice: in the message thread's objects, and here as an image any thread can read. The
    parameters are atomic and not part of the image; everything else is:
    - the rest of the state (preset name and file, sample path, mono switch, slice points),
      which the message thread publishes at the end of every change it makes;
    - each pattern snapshot's tree as an immutable copy, with the sequence number of the newest
      journal write it holds (StepData), which the message thread publishes when it replaces a
      tree and, coalesced, after it applied writes to it. A reader adds the journal's later
      writes to the copy.

    A load (a host's set, on any thread; a preset or a paste on the message thread) plays the
    loaded state at once (parameters and the engine's fields are set by its caller) and hands it
    here: replace() swaps the image in one step and leaves the load in a single slot, where a
    newer load takes the place of one still waiting and keeps what of it the newer one does not
    replace. The message thread takes it at its next turn (the owner's callback, called
    asynchronously), or first in its next change of the state, whichever comes first.
    While a load waits, the message thread's publications are refused: its objects are older
    than the image until it has taken the load and published again.

    Any thread but the audio thread. One mutex guards the image and the slot; it is held only to
    copy or swap strings and pointers, never while a caller's code runs, so a call never waits
    for more than another thread's copy. Snapshot copies are immutable once published and are
    shared between readers. */
class HostStateImage : private juce::AsyncUpdater
{
public:
    using Rest = PluginStateXml::Rest;
    using ChangedParameters = std::bitset<ParamIndex::numParams>;

    /** A snapshot tree as published: its XML form, and the newest journal write it holds. */
    struct Snapshot
    {
        std::shared_ptr<const juce::XmlElement> xml;
        juce::uint64 holdsWritesUpTo = 0;
    };

    using Snapshots = std::array<Snapshot, StepData::numSnapshots>;

    /** The image at one moment. */
    struct View
    {
        Rest rest;
        Snapshots snapshots;
    };

    /** A load, as the message thread takes it into its own objects. */
    struct Load
    {
        Rest rest;
        bool hasSamplePath = false; // without one, the state keeps the sample that plays
        int sampleTicket = 0;       // the engine's ticket for the load's sample, 0 for none
        /** The parameters the load changed, which the window's controls learn of when the
            message thread takes it; the host hears of them as edits only when the message
            thread made the load (a preset, a paste), never when it set the state itself. */
        ChangedParameters changedParameters;
        bool setByHost = false;
        /** The tree of a snapshot the state carried, made on the loading thread and touched by
            no other thread until the message thread takes it, with the newest journal write it
            holds or replaces (StepData::loadSnapshotFields). */
        struct SnapshotTree
        {
            int index = 0;
            juce::ValueTree tree;
            juce::uint64 holdsWritesUpTo = 0;
        };

        std::vector<SnapshotTree> snapshotTrees;
    };

    /** `takeLoadOnMessageThread` runs on the message thread after a load was left waiting; it
        is expected to call takeLoad(). */
    explicit HostStateImage (std::function<void()> takeLoadOnMessageThread);
    ~HostStateImage() override;

    //==============================================================================
    /** Message thread: the rest of the state has changed. False (nothing published) while a
        load waits. */
    bool publishRest (const Rest& rest);

    /** Message thread: snapshot `index`'s tree has changed. False while a load waits. */
    bool publishSnapshot (int index, Snapshot snapshot);

    /** Any thread but the audio thread: a load was applied. Replaces the rest (keeping the
        image's sample path when the load has none) and the snapshots the load carried, and
        leaves `load` for the message thread. A load still waiting is folded into the new one:
        what the new one does not replace (snapshot trees it does not carry, the sample when it
        names none, the parameters it changed) already plays and is in the image, so the message
        thread takes it too. */
    void replace (std::unique_ptr<Load> load);

    /** Message thread: the load left waiting, if any. */
    std::unique_ptr<Load> takeLoad();

    /** True while a load waits for the message thread. */
    bool isLoadWaiting() const;

    /** Any thread but the audio thread: the image as it stands. */
    View read() const;

    /** The published form of a snapshot tree. */
    static Snapshot makeSnapshot (const juce::ValueTree& tree, juce::uint64 holdsWritesUpTo);

private:
    void handleAsyncUpdate() override;

    const std::function<void()> takeLoadOnMessageThread;

    mutable std::mutex lock;
    View image;
    std::unique_ptr<Load> waiting;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostStateImage)
};

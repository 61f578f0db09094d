#pragma once

#include "core/HostReportsHold.h"
#include "core/HostStateImage.h"
#include "core/HostStatePublisher.h"
#include "core/PluginStateXml.h"
#include "core/StateBesideParameters.h"
#include "engine/Kerfmill_TrigSeq.h"
#include <array>
#include <functional>
#include <mutex>

/** The one door of the plug-in's state: every load and save, and every change the message
    thread makes to the state, pass here.

    Loads and saves come from threads of the host's own and from the window's presets, arrows
    and clipboard on the message thread, whose objects (value trees, Values, undo histories) only
    it may touch.
    - A load plays the state at once: the parameters, the engine's fields, slice positions, mono
      flag and sample (processing muted meanwhile), then replaces the image that saves read
      (HostStateImage) and leaves the rest for the message thread, which takes it into its own
      objects as the first step of its next change (at the latest at its next turn).
    - A save composes the state from the image, the parameters and the snapshot writes journalled
      since the image was published. It never suspends processing and never waits for the
      message thread.
    - Every change the message thread makes (changeState) takes a load still waiting first, so it
      applies on top of what a host set, and runs under the same lock as loads and saves, so a
      save answers either all of it or none of it. The image follows at the end of the change.
    - One lock (stateLock) orders all of these. Nothing calls into the host while it is held: a
      host may hold a lock of its own while one of its threads waits for ours. What the host
      hears of a message-thread change is held back until the lock is released, and a host's own
      set reports nothing at all: the window's controls learn its values when the message thread
      takes it, the host by reading them back.
    - A change that changed what a save holds beside the parameters' values (the rest, the
      output lock, a snapshot tree replaced by another) tells the host once that the state
      changed, so that it marks the project modified; the host hears of parameter values as
      edits. A host's own set, and the message thread's take of it, tell it nothing.
    - A save names the snapshot selected as it read the selection itself; when the host
      parameters do not hold that snapshot's values yet (its recall is due, or the audio thread
      selected it while the save was read), they are saved as the recall will set them, so a
      state never names one snapshot with another's values.

    The crossing reaches the plug-in only through its two owners: the AnyThreadOwner on any
    thread but the audio thread, the MessageThreadOwner on the message thread. */
class HostStateCrossing
{
public:
    /** What loads and saves reach of the plug-in, on any thread but the audio thread (a host's
        own threads among them), always under the state lock. */
    class AnyThreadOwner
    {
    public:
        virtual ~AnyThreadOwner() = default;

        /** The parameter ids in index order, fixed once the owner is built. */
        virtual const juce::StringArray& getStateParameterIds() const = 0;

        /** A parameter's plain value as it stands. */
        virtual float getParameterValue (int index) const = 0;

        /** Sets a parameter's plain value so that it plays, and tells neither the host nor the
            window's controls. True when the value changed. */
        virtual bool setParameterQuietly (int index, float plainValue) = 0;

        /** The output lock as it stands. */
        virtual bool isOutputLocked() const = 0;

        /** A load begins: the parameter changes up to endLoad() are the load's own. True for the
            first load after the plug-in was built, which takes the output parameters and the
            output lock whatever the lock. */
        virtual bool beginLoad() = 0;

        /** The load has ended; after an initial load the output lock is `outputLocked`. The
            host parameters hold the values of `selectedSnapshot`, the snapshot the load selected. */
        virtual void endLoad (bool initialLoad, bool outputLocked, int selectedSnapshot) = 0;

        /** The snapshot a plain value of the selection parameter selects, as the parameter
            snaps it. */
        virtual int snapshotSelectedBy (float selection) const = 0;

        /** The sequencer: the snapshot values a load sets through the parameters land on the
            snapshot it selects (Kerfmill_TrigSeq::ScopedWriteTarget), whatever snapshot the audio
            thread selects meanwhile. */
        virtual Kerfmill_TrigSeq& getSequencer() = 0;

        /** Plays the mono switch and the slice points of `rest` at once and, when it names one,
            starts loading its sample; the sample load's ticket, or 0 for none. */
        virtual int playRest (const PluginStateXml::Rest& rest) = 0;

        virtual StepData& getPatternStore() = 0;

        virtual bool isProcessingSuspended() const = 0;
        virtual void suspendProcessing (bool shouldBeSuspended) = 0;

        /** The snapshot whose values the host parameters hold: the one last recalled into
            them, or the one a load selected. Changed only under the state lock. */
        virtual int getHeldSnapshot() const = 0;

        /** Sets in `parameters` (plain values in index order) what recalling the snapshot
            `snapshot` (its state element) would set the host parameters to. */
        virtual void recallInto (const juce::XmlElement& snapshot, std::vector<float>& parameters) const = 0;
    };

    /** What only the message thread reaches of the plug-in: the objects that hold the rest of
        the state, and what the host and the window's controls hear. */
    class MessageThreadOwner
    {
    public:
        virtual ~MessageThreadOwner() = default;

        /** The rest of the state as the message thread's objects hold it. */
        virtual PluginStateXml::Rest readRest() const = 0;

        /** Takes a loaded rest into the message thread's objects; the sample path only when
            `namesSample` (a state without one keeps the sample that plays). */
        virtual void adoptRest (const PluginStateXml::Rest& rest, bool namesSample) = 0;

        /** A load has been taken: the undo histories begin afresh, and the missing-sample check
            follows the sample it named (`sampleTicket`), when it named one. */
        virtual void loadTaken (bool namedSample, int sampleTicket) = 0;

        /** Tells the parameter's listeners its value: the window's controls, and the host as an
            edit when `toHost`. */
        virtual void reportParameter (int index, bool toHost) = 0;

        /** Tells the host that the state has changed beside the host parameters' values (it
            marks the project modified). Called under the state lock: what the host hears waits
            until the hold ends. */
        virtual void reportStateChangedBesideParameters() = 0;

        /** While true, what the host would hear from the message thread waits; it hears it when
            the hold ends. */
        virtual void holdHostReports (bool shouldHold) = 0;

        /** The end of a change, still under the state lock: what parameter changes asked of the
            message thread (snapshot tree writes, a snapshot recall) is carried out. */
        virtual void settleChange() = 0;
    };

    /** Whether a change tells the host that the state changed beside the parameters' values. */
    enum class Telling
    {
        whatChanged, // once, when it changed anything a save holds beside the parameters' values
        nothing      // never: what it changes follows an edit the host heard of or made itself
    };

    HostStateCrossing (AnyThreadOwner& anyThreadOwner, MessageThreadOwner& messageThreadOwner);
    ~HostStateCrossing();

    /** Message thread, once the owner is complete: the image takes the message thread's objects,
        and from here on every change to them reaches it. */
    void startPublishing();

    /** Message thread: no change reaches the image any more (the owner is going). */
    void stopPublishing();

    //==============================================================================
    /** Message thread: runs `change` as one step of the state. A load a host's thread set is
        taken first; `change` runs under the state lock, then what parameter changes asked of the
        message thread is carried out and the image follows; the host hears of the parameters it
        changed, and (`telling`) that the state changed beside them, once the lock is released. A
        change made inside another is part of it, and the outermost one tells. */
    void changeState (const std::function<void()>& change, Telling telling = Telling::whatChanged);

    /** Message thread: the owner's objects that hold the rest of the state have changed. Within
        a change the image follows at its end; otherwise at once (unless a load waits, which will
        replace them). */
    void restChanged();

    /** Message thread: the image takes the snapshot trees written since they were last
        published. Until then a save adds the journal's newer writes to the published copies, so
        this only keeps that list short; the owner runs it now and then. */
    void publishWrittenSnapshots();

    /** True while the message thread runs a change. Message thread. */
    bool isChangingState() const noexcept { return changeDepth > 0; }

    //==============================================================================
    /** The host's save: the state block for the state as it stands. */
    void getState (juce::MemoryBlock& destination);

    /** The host's restore, on any thread but the audio thread: a block that holds no state
        element is ignored. The host is told of nothing: it reads back what it set, and the
        window's controls learn it on the message thread. */
    void setState (const void* data, int sizeInBytes);

    /** The window's save on the message thread: what the window shows is what is saved. */
    void save (juce::XmlElement& xml);

    /** The window's load (a preset, a paste), or any caller's; an element without the state
        tag (any letter case) is ignored. On the message thread it is one change, taken at once,
        and the host hears of the parameters it changed as edits; on another thread nothing
        reports. */
    void load (const juce::XmlElement& xml);

    /** Message thread: takes a load a host's thread applied into the message thread's objects
        (a change that changes nothing else). */
    void takeLoadedState() { changeState (nullptr); }

    /** True while a load waits for the message thread. */
    bool isLoadWaiting() const { return image.isLoadWaiting(); }

    /** True for an element with the state tag, in any letter case. */
    static bool isStateElement (const juce::XmlElement& xml);

private:
    /** A state as read from its element, made before the lock is taken. */
    struct ReadState
    {
        PluginStateXml::Contents contents;
        std::vector<juce::ValueTree> snapshotTrees; // in snapshot order
    };

    /** Suspends audio processing while it lives, and then puts back what the host had set: a
        host that had suspended processing itself keeps it suspended. Held only under stateLock,
        so no two overlap. */
    class ScopedSuspend
    {
    public:
        explicit ScopedSuspend (AnyThreadOwner&);
        ~ScopedSuspend();

    private:
        AnyThreadOwner& owner;
        const bool wasSuspended;
        JUCE_DECLARE_NON_COPYABLE (ScopedSuspend)
    };

    /** A load (see load()); `setByHost` for the host's own set, whose values the host is never
        told of. */
    void apply (const juce::XmlElement& xml, bool setByHost);

    ReadState read (const juce::XmlElement& xml) const;

    /** Under stateLock, processing suspended: plays `state` and returns what the message thread
        takes of it. */
    std::unique_ptr<HostStateImage::Load> play (ReadState& state);

    /** Under stateLock: the whole state as it stands. */
    void compose (juce::XmlElement& xml);

    /** Message thread, under stateLock: takes a waiting load into the message thread's objects. */
    void takeWaitingLoad();

    /** Message thread: what a save holds beside the parameters' values, as it stands. */
    StateBesideParameters readBesideParameters() const;

    AnyThreadOwner& owner;
    MessageThreadOwner& messageThreadOwner;

    // The state as saves see it, and the state a load hands to the message thread.
    HostStateImage image { [this] { takeLoadedState(); } };

    // Orders every load, save and change of the state (host calls on any thread, the message
    // thread's changes). Never held while calling into the host or waiting for the message
    // thread.
    std::mutex stateLock;

    // The parameter ids as Identifiers, made once (see PluginStateXml::writeAttributes): making
    // an Identifier takes the framework's process-wide lock of names, which host calls and the
    // message thread would contend for.
    std::vector<juce::Identifier> parameterIdentifiers;

    std::unique_ptr<HostStatePublisher> publisher; // message thread, while publishing
    int changeDepth = 0;                            // message thread
    bool hostSetInChange = false;                   // message thread: the change is a host's own set

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostStateCrossing)
};

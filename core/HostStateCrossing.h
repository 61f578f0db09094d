#pragma once

#include "core/HostStateImage.h"
#include "core/ObservedValueSource.h"
#include "core/PluginStateXml.h"
#include "core/Kerfmill_ParamProfile.h"
#include <bitset>
#include <mutex>

class KerfmillAudioProcessor;

/** Where the plug-in's state crosses between the threads that load and save it: host calls on
    threads of the host's own, and the window's presets, arrows and clipboard on the message
    thread, whose objects (value trees, Values, undo histories) only it may touch.

    - A load plays the state at once: the parameters, the engine's fields, slice positions, mono
      flag and sample (processing muted meanwhile), then replaces the image that saves read
      (HostStateImage) and leaves the rest for the message thread, which takes it into its own
      objects at its next turn (takeLoadedState; at once when it is the caller).
    - A save composes the state from the image, the parameters and the snapshot writes journalled
      since the image was published. It never suspends processing and never waits for the
      message thread.
    - One lock (stateLock) orders every load and every save, so a save answers a state that one
      moment held entirely. It is held only while the plug-in's own data changes or is read:
      a load tells the host of its parameter changes after releasing it, because a host may hold
      a lock of its own while one of its threads waits for ours.
    - The message thread publishes its own changes to the image as it makes them (Publisher).

    Loads and saves: any thread but the audio thread. Everything else: the message thread. */
class HostStateCrossing
{
public:
    explicit HostStateCrossing (KerfmillAudioProcessor& owner);
    ~HostStateCrossing();

    /** Message thread, once the processor is complete: the image takes the message thread's
        objects, and from here on every change to them reaches it. */
    void startPublishing();

    /** Message thread: no change reaches the image any more (the processor is going). */
    void stopPublishing();

    //==============================================================================
    /** The host's save: the state block for the state as it stands. */
    void getState (juce::MemoryBlock& destination);

    /** The host's restore: a block that holds no state element is ignored. */
    void setState (const void* data, int sizeInBytes);

    /** The window's save, or any caller's on the message thread: a load still waiting is taken
        first, so the objects the window shows agree with what is saved. */
    void save (juce::XmlElement& xml);

    /** A load from any thread but the audio thread; an element without the state tag (any
        letter case) is ignored. */
    void load (const juce::XmlElement& xml);

    /** Message thread: takes a load a host's thread applied into the message thread's objects
        (names, paths, mono switch, slice model, snapshot trees, undo histories) without touching
        a parameter. */
    void takeLoadedState();

    /** True while a load waits for the message thread. */
    bool isLoadWaiting() const { return image.isLoadWaiting(); }

    /** Message thread: publishes the snapshot trees written since they were last published. */
    void publishChangedSnapshots();

    /** True for an element with the state tag, in any letter case. */
    static bool isStateElement (const juce::XmlElement& xml);

private:
    using ChangedParameters = std::bitset<ParamIndex::numParams>;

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
        explicit ScopedSuspend (juce::AudioProcessor&);
        ~ScopedSuspend();

    private:
        juce::AudioProcessor& processor;
        const bool wasSuspended;
        JUCE_DECLARE_NON_COPYABLE (ScopedSuspend)
    };

    class Publisher;

    ReadState read (const juce::XmlElement& xml) const;

    /** Under stateLock, processing suspended: plays `state` and returns what the message thread
        takes of it; `changed` receives the parameters whose value changed. */
    std::unique_ptr<HostStateImage::Load> play (ReadState& state, ChangedParameters& changed);

    /** Under stateLock: the whole state as it stands. */
    void compose (juce::XmlElement& xml);

    /** After stateLock is released: the host and the window's controls hear of the changes. */
    void report (const ChangedParameters& changed);

    /** What the message thread's objects hold of the rest of the state. */
    HostStateImage::Rest readRest() const;
    void publishRest();
    void publishSnapshot (int snapshot);
    void startFreshUndoHistory();

    KerfmillAudioProcessor& processor;

    // The state as saves see it, and the state a load hands to the message thread.
    HostStateImage image { [this] { takeLoadedState(); } };

    // Orders every load and every save (host calls on any thread, the window's loads and saves
    // on the message thread). Never held while calling into the host or waiting for the message
    // thread.
    std::mutex stateLock;


    // The parameter ids as Identifiers and the editor's child's names, made once (see
    // PluginStateXml::writeAttributes): making an Identifier takes the framework's process-wide
    // lock of names, which host calls and the message thread would contend for.
    std::vector<juce::Identifier> parameterIdentifiers;
    const juce::Identifier uiStateType, monoModeId;

    std::unique_ptr<Publisher> publisher; // message thread
    ObservedValueSource* presetNameSource = nullptr;
    ObservedValueSource* samplePathSource = nullptr;
    // True while takeLoadedState() brings the message thread's objects in line one by one: the
    // image holds the load already and takes them once, at the end. Message thread.
    bool isTakingLoad = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostStateCrossing)
};

#pragma once

#include "core/HostListenerGate.h"
#include "core/HostStateCrossing.h"
#include "core/MissingSampleCheck.h"
#include "core/ObservedValueSource.h"
#include "core/PluginSettingState.h"
#include "core/PreviewPlayer.h"
#include "core/SliceData.h"
#include "core/SnapshotRecallSchedule.h"
#include "core/StepToolActions.h"
#include "core/ZvParamBase.h"
#include "engine/ChunkPlayHead.h"
#include "engine/Kerfmill_MainOutProc.h"
#include <queue>

class ZvMeter;

/** The plug-in processor the host creates: it owns the engine, the output stage, the parameter
    state, the meters, the slice model and the preview player, and drives them from the audio
    callback.

    Its state has one door, HostStateCrossing: host loads and saves from any thread, and every
    change the message thread makes (changeState). The members that hold part of the state (the
    undo history, the parameters' setValueToValueTree, the slice model, the preset name and file,
    the sample path, the mono switch, the snapshot recall and copy) route their changes through
    it themselves, whoever calls them. The host's listeners are kept by a HostListenerGate, so
    that the host hears of a change only once no lock of the plug-in is held.

    The host may build it on a thread of its own while the message thread already runs timers:
    the constructor starts its timers, the engine's and the state's publishing as its last act,
    once everything they reach is built. */
class KerfmillAudioProcessor : public juce::AudioProcessor,
                               public ZvParamBase,
                               public PluginSettingState
{
public:
    /** Ids of the processor's one-shot timers. */
    enum TimerId
    {
        undoTransactionTimer = 0,
        presetModifiedTimer = 2,
        clearUndoTimer = 3,
        clearQueueTimer = 4,
        sampleCheckTimer = 5,
        initialLoadTimer = 6,
        // Periodic: carries out on the message thread what other threads asked for: a state a
        // host's thread loaded, the snapshot-tree writes parameter changes journalled, snapshot
        // recalls (SnapshotRecallSchedule) and timer restarts from parameter changes made on the
        // audio thread, and the publication of snapshot trees that changed.
        audioThreadRequestTimer = 7
    };

    static constexpr int undoTransactionDelayMs = 60;
    static constexpr int presetModifiedDelayMs = 300;
    static constexpr int sampleCheckDelayMs = 500;
    // While the loader still decodes a restored state's sample, the check looks again this soon.
    static constexpr int sampleVerdictPollMs = 100;
    static constexpr int initialLoadDurationMs = 1000;
    static constexpr int audioThreadRequestIntervalMs = 20;
    static constexpr double tailSeconds = 0.5;
    static constexpr const char* sampleFilePatterns = "*.wav; *.aiff; *.aif; *.mp3; *.flac; *.ogg";

    KerfmillAudioProcessor();
    ~KerfmillAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Kerfmill free"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    /** Any thread (hosts set it while setting up and with each block): the engine follows, so
        an offline render waits for a sample load that is still pending. */
    void setNonRealtime (bool isNonRealtime) noexcept override;
    double getTailLengthSeconds() const override { return tailSeconds; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    /** Any thread but the audio thread; never waits for the message thread and never mutes
        processing. Answers the state as it stands (HostStateCrossing), a snapshot selected and
        not yet recalled with the values its recall will set. Nothing is handed to the host
        inside the call. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Any thread but the audio thread; never waits for the message thread. Applies the state
        before it returns (HostStateCrossing) and reports none of it: the host reads it back. The
        message thread takes the rest into its own objects, and the window's controls the new
        values, at its next turn (at once when it is the caller). What waits for the host is
        handed over at the message thread's next turn after the call, never inside it. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The host's listeners are kept by the gate (HostListenerGate). Any thread but the audio
        thread. */
    void addListener (juce::AudioProcessorListener* listener) override;
    void removeListener (juce::AudioProcessorListener* listener) override;

    void timerCallback (int timerId) override;
    // The MIDI-learn base's own timer callback stays reachable beside the MultiTimer's.
    using PluginSettingState::timerCallback;
    void parameterChanged (const juce::String& id, float plainValue) override;

    //==============================================================================
    /** Message thread: takes a new sample file for the engine, as one change of the state. */
    void loadingNewSample (juce::File file);

    /** Message thread: switches the sequencer's mono mode (what plays, and the switch the state
        tree stores), as one change of the state. */
    void setMonoMode (bool shouldBeOn);

    /** The mono mode that plays. Any thread. */
    bool isMonoModeOn() const noexcept;

    /** Message thread: copies pattern snapshot `from` (tree and fields) onto `to`, as one change
        of the state; a copy onto the selected snapshot reaches the host parameters too, so the
        grid shows what plays. False for an index outside 0..23. */
    bool copySnapshot (int from, int to);

    /** Message thread: starts decoding a file to preview; the audio callback plays it once it is
        ready (PreviewPlayer). */
    void requestPreview (const juce::File& file) { previewPlayer.request (file); }

    //==============================================================================
    /** Adds the state attributes and the snapshot children to `xml`. Message thread. */
    void saveStateToXML (juce::XmlElement& xml);

    /** Restores the state from an element with the state tag (any letter case); anything else
        is ignored. Values are taken as they come and brought into range where they are used; a
        non-finite number counts as missing. A state that loads starts a fresh undo history (host
        restore, preset, paste alike) and supersedes a host state still waiting for the message
        thread. One change of the state (changeState): the host hears of the parameters it
        changed once it is complete. Message thread. */
    void loadStateFromXML (juce::XmlElement* xml);

    /** Message thread: takes a state that a host's thread loaded into the message thread's own
        objects (names, paths, mono switch, slice model, snapshot trees, undo histories); the
        window's controls learn its parameter values, the host does not hear of them. Runs by
        itself at the message thread's next turn after the load, and first in every change. */
    void takeLoadedState() { stateCrossing.takeLoadedState(); }

    void holdHostReports (bool shouldHold) override;

    /** Message thread: `edit` is an edit of the window's controls (HostListenerGate). */
    void runWindowEdit (const std::function<void()>& edit) override;

    /** Message thread: the host hears now, on the calling thread, what the window's edits left
        waiting for the message thread's next turn (the ends of the gestures its controls held).
        The window calls it as the last act of its close: once the last view has gone, the
        framework's VST3 wrapper runs the message loop on a thread of its own, and a host hears
        edit calls only on its UI thread. */
    void handOverWindowEdits();

    /** Message thread: locks or unlocks the output parameters against state loads, as one
        change of the state (the lock is saved with it). */
    void setOutputLocked (bool shouldBeLocked);


    /** A new element with the state tag, filled by saveStateToXML. Message thread. */
    juce::XmlElement getXmlStateForSaveingPreset();

    /** Message thread: the missing-sample check that follows a state load (timer 5; see
        MissingSampleCheck). Looks again while the loader still decodes. */
    void checkSampleFileExistence();

    /** The missing-sample chooser's title for a stored sample path: the file name between
        double quotes, then " is missing. Please select it manually." */
    static juce::String getMissingSampleTitle (const juce::String& path) { return MissingSampleCheck::getTitle (path); }

    /** Message thread: copies a snapshot's step values, direction, start and size into the host
        parameters, as one change of the state. */
    void recallSnapshot (int snapshot);

    bool isPreviewPlaying() const noexcept { return previewPlayer.isPlaying(); }
    bool isPreviewLoadPending() const noexcept { return previewPlayer.isLoadPending(); }
    bool isPreviewDecoding() const noexcept { return previewPlayer.isDecoding(); }

    /** Message thread: the file requestPreview was last given. */
    const juce::File& getPreviewFile() const noexcept { return previewPlayer.getFile(); }

    /** Audio thread only (or while processing is stopped): the preview being played. */
    const DecodedAudio* getPreviewAudio() const noexcept { return previewPlayer.getAudio(); }
    int getPreviewPosition() const noexcept { return previewPlayer.getPosition(); }

    /** The rate, largest block and channel count the engine and the output stage were last
        prepared for. */
    const juce::dsp::ProcessSpec& getPreparedSpec() const noexcept { return preparedSpec; }

    //==============================================================================
    juce::AudioFormatManager formatManager;
    juce::Value currentSamplePath;
    // Full path of a sample file that a restored state names but that is missing or unusable; empty
    // when nothing is missing. Set by the missing-sample check, cleared by a state load that names a
    // sample and by loadingNewSample. The editor listens and offers the asynchronous chooser
    // (getMissingSampleTitle, sampleFilePatterns), which answers through loadingNewSample.
    // Message thread.
    juce::Value missingSamplePath;
private:
    // The level meters are window components the processor owns (they meter also while no
    // window is open); they are made, fed and destroyed where the window code lives.
    struct MeterDeleter
    {
        void operator() (ZvMeter*) const noexcept;
    };

    static std::unique_ptr<ZvMeter, MeterDeleter> makeMeter();
    /** Audio thread: hands each output channel to its meter. */
    void feedMeters (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    std::unique_ptr<ZvMeter, MeterDeleter> ownedMeterLeft { makeMeter() }, ownedMeterRight { makeMeter() };

public:
    ZvMeter& meterLeft { *ownedMeterLeft };
    ZvMeter& meterRight { *ownedMeterRight };
    juce::Value spareStepPosition;
    SliceData sliceData;
    juce::Value currentSnapshot;
    juce::Value chainPosition;
    // The step tools' actions, reading the engine's side when they act. Message thread.
    StepToolActions stepTools { *this, [this] { return makeStepToolContext(); } };

private:
    class StateOwner;

    /** A host parameter a snapshot recall sets, and the snapshot tree's property it takes. */
    struct RecalledParameter
    {
        int index;
        juce::Identifier treeId;
    };

    void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi);
    /** The state tree of a pattern snapshot, or an invalid tree when there is none. */
    juce::ValueTree getSnapshotStateTree (int snapshot) const;
    void restartEditTimers();
    StepToolContext makeStepToolContext() const;
    /** Message thread, as a change settles: recalls a snapshot whose recall is due. */
    void recallDueSnapshot();
    /** Any thread: snapshot `snapshot` was selected; its recall runs in a change of the state
        (SnapshotRecallSchedule). */
    void requestSnapshotRecall (int snapshot) noexcept;
    /** Message thread: a load was taken into the message thread's objects; when it named a
        sample, the engine's ticket for it is `sampleTicket` and the missing-sample check runs. */
    void loadedStateTaken (bool namedSample, int sampleTicket);
    /** Message thread: the objects that hold part of the state pass their changes through the
        state's door from here on (startStateDoors), or no longer (stopStateDoors). */
    void startStateDoors();
    void stopStateDoors();

    juce::dsp::ProcessSpec preparedSpec { 1000.0, 5, 2 };
    std::unique_ptr<Kerfmill_MainOutProc> outputStage;
    // Handed to the engine with every block; nothing puts anything into it.
    std::queue<int> sequencerQueue;
    ChunkPlayHead chunkPlayHead;

    PreviewPlayer previewPlayer { formatManager };
    std::unique_ptr<MissingSampleCheck> missingSampleCheck;

    // The host's listeners, and when they hear of the message thread's changes.
    HostListenerGate hostListeners { *this };

    // What the state's door reaches of the processor, and the door: loads and saves of the state
    // from any thread, and the message thread's changes.
    std::unique_ptr<StateOwner> stateOwner;
    HostStateCrossing stateCrossing;
    ObservedValueSource* presetNameSource = nullptr;
    ObservedValueSource* samplePathSource = nullptr;

    // What a snapshot recall sets (built in the constructor, read-only afterwards), and when
    // the recall of a selection runs.
    std::vector<RecalledParameter> recalledParameters;
    SnapshotRecallSchedule snapshotRecalls { StepData::numSnapshots, [this] { changeState (nullptr); } };

    // Raised by parameter changes made off the message thread (host automation on the audio
    // thread), which may neither start a timer nor post a message: carried out by
    // audioThreadRequestTimer on the message thread.
    std::atomic<bool> pendingEditTimers { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KerfmillAudioProcessor)
};

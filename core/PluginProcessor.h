#pragma once

#include "core/HostStateImage.h"
#include "core/ObservedValueSource.h"
#include "core/PluginSettingState.h"
#include "core/SliceData.h"
#include "core/StepToolActions.h"
#include "core/ZvParamBase.h"
#include "editor/ZvMeter.h"
#include "engine/AudioFileLoader.h"
#include "engine/Kerfmill_MainOutProc.h"
#include <mutex>
#include <queue>

/** The plug-in processor the host creates: it owns the engine, the output stage, the parameter
    state, the meters, the slice model and the preview player, and drives them from the audio
    callback. */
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
        // Periodic: carries out on the message thread what other threads asked for: snapshot
        // recalls and timer restarts from parameter changes made on the audio thread, a state a
        // host's thread loaded, and the publication of snapshot trees that changed.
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
    /** Any thread but the audio thread; never waits for the message thread. Answers the state
        as it stands: the parameters' current values, the output lock, and the image of the rest
        (HostStateImage) with the snapshot writes made since it was published. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Any thread but the audio thread; never waits for the message thread. Applies the state
        before it returns: the parameters (hosts mute the changes a set makes), the engine's
        fields, and the image a get answers from; the message thread takes the rest into its
        own objects at its next turn (at once when it is the caller). */
    void setStateInformation (const void* data, int sizeInBytes) override;

    void timerCallback (int timerId) override;
    // The MIDI-learn base's own timer callback stays reachable beside the MultiTimer's.
    using PluginSettingState::timerCallback;
    void parameterChanged (const juce::String& id, float plainValue) override;

    //==============================================================================
    /** Message thread: takes a new sample file for the engine. */
    void loadingNewSample (juce::File file);

    /** Message thread: starts decoding a file to preview; the audio callback plays it once it is
        ready. Stores the file first, then raises the pending flag. */
    void requestPreview (const juce::File& file);

    //==============================================================================
    /** Adds the state attributes and the snapshot children to `xml`. Message thread. */
    void saveStateToXML (juce::XmlElement& xml);

    /** Restores the state from an element with the state tag (any letter case); anything else
        is ignored. Values are taken as they come and brought into range where they are used; a
        non-finite number counts as missing. A state that loads starts a fresh undo history (host
        restore, preset, paste alike) and supersedes a host state still waiting for the message
        thread. Message thread. */
    void loadStateFromXML (juce::XmlElement* xml);

    /** Message thread: takes a state that a host's thread loaded into the message thread's own
        objects (names, paths, mono switch, slice model, snapshot trees, undo histories) without
        touching a parameter. Runs by itself at the message thread's next turn after the load;
        callers that need those objects current run it first. */
    void takeLoadedState();

    /** A new element with the state tag, filled by saveStateToXML. Message thread. */
    juce::XmlElement getXmlStateForSaveingPreset();

    /** Message thread: the missing-sample check that follows a state load (timer 5). A sample
        file that loaded gives its name to sampleDisplayName; one that does not exist or cannot
        be loaded goes into missingSamplePath for the editor, while the sample that plays keeps
        its path and name. Looks again while the loader still decodes. Opens no window. */
    void checkSampleFileExistence();

    /** The missing-sample chooser's title for a stored sample path: the file name between
        double quotes, then " is missing. Please select it manually." */
    static juce::String getMissingSampleTitle (const juce::String& path);

    /** Message thread: copies a snapshot's step values, direction, start and size into the host
        parameters. */
    void recallSnapshot (int snapshot);

    bool isPreviewPlaying() const noexcept { return previewPlaying.load (std::memory_order_acquire); }
    bool isPreviewLoadPending() const noexcept { return previewLoadPending.load (std::memory_order_acquire); }
    bool isPreviewDecoding() const noexcept { return previewLoader.isDecoding(); }

    /** Message thread: the file requestPreview was last given. */
    const juce::File& getPreviewFile() const noexcept { return previewFile; }

    /** Audio thread only (or while processing is stopped): the preview being played. */
    const DecodedAudio* getPreviewAudio() const noexcept { return previewAudio.get(); }
    int getPreviewPosition() const noexcept { return previewPosition; }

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
    ZvMeter meterLeft, meterRight;
    juce::Value spareStepPosition;
    SliceData sliceData;
    juce::Value currentSnapshot;
    juce::Value chainPosition;
    // The step tools' actions, reading the engine's side when they act. Message thread.
    StepToolActions stepTools { *this, [this] { return makeStepToolContext(); } };

private:
    void installFinishedPreview();
    /** prepareToPlay at a new rate: the pending or playing preview follows the new rate. */
    void preparePreviewForRate (double oldRate, double newRate);
    void renderPreview (juce::AudioBuffer<float>& buffer);
    void processChunk (juce::AudioBuffer<float>& chunk, juce::MidiBuffer& midi);
    /** The state tree of a pattern snapshot, or an invalid tree when there is none. */
    juce::ValueTree getSnapshotStateTree (int snapshot) const;
    void restartEditTimers();
    /** Forgets the undo histories of the parameters and the slice model. Message thread. */
    void startFreshUndoHistory();
    StepToolContext makeStepToolContext() const;
    /** The sample file a stored path names, or an empty File for a path that is not absolute. */
    static juce::File sampleFileFromPath (const juce::String& path);

    /** The engine's view of the host transport: the host's play head, moved on to the start of
        the piece being processed when a long host block is split. Audio thread only. */
    class ChunkPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;

        juce::AudioPlayHead* host = nullptr;
        int offsetSamples = 0;
        double sampleRate = 0.0;
    };

    juce::dsp::ProcessSpec preparedSpec { 1000.0, 5, 2 };
    // The preview being played; owned by the audio thread once installed.
    std::unique_ptr<DecodedAudio> previewAudio;
    int previewPosition = 0;
    // Written by the audio thread, read anywhere.
    std::atomic<bool> previewPlaying { false };
    // Raised by requestPreview on the message thread, cleared by the audio thread.
    std::atomic<bool> previewLoadPending { false };
    juce::File previewFile;
    // Orders requestPreview's write of previewFile (message thread) with prepareToPlay's read
    // (a host's thread).
    juce::CriticalSection previewFileLock;
    std::unique_ptr<Kerfmill_MainOutProc> outputStage;
    // Handed to the engine with every block; nothing puts anything into it.
    std::queue<int> sequencerQueue;
    ChunkPlayHead chunkPlayHead;

    // The engine's ticket for the sample the last state load asked for; 0 when it asked for
    // none. Message thread.
    int stateSampleTicket = 0;

    AudioFileLoader previewLoader { formatManager, "Preview loader" };
    // The host's rate, 0 before the first prepareToPlay: written in prepareToPlay, read by
    // requestPreview (message thread) and by the audio thread when it takes a decoded preview.
    std::atomic<double> hostSampleRate { 0.0 };

    /** Runs a snapshot recall requested from another thread, on the message thread. */
    void serviceRecallRequest();

    /** Suspends audio processing while it lives (loads, saves), on any thread but the audio
        thread; overlapping ones nest. */
    class ScopedSuspend
    {
    public:
        explicit ScopedSuspend (KerfmillAudioProcessor&);
        ~ScopedSuspend();

    private:
        KerfmillAudioProcessor& processor;
        JUCE_DECLARE_NON_COPYABLE (ScopedSuspend)
    };

    juce::CriticalSection suspendLock;
    int suspendDepth = 0;                      // under suspendLock
    bool suspendedBeforeOwnSuspension = false; // under suspendLock

    /** True for an element with the state tag, in any letter case. */
    bool isStateElement (const juce::XmlElement& xml) const;

    /** Plays a loaded state (any thread but the audio thread, processing suspended by the
        caller): sets the parameters, the engine's fields, slice positions, mono flag and sample,
        and hands the rest to the image and the message thread. */
    void applyState (const juce::XmlElement& xml);

    /** The whole state, composed from the image, the parameters and the snapshot writes newer
        than the image. Any thread but the audio thread. */
    void composeState (juce::XmlElement& xml);

    /** Message thread: what the message thread's objects hold of the rest of the state. */
    HostStateImage::Rest readRest() const;

    /** Message thread: publishes the rest, or a snapshot tree, to the image. */
    void publishRest();
    void publishSnapshot (int snapshot);
    void publishChangedSnapshots();

    /** Keeps the image current with the message thread's own objects: the rest at once with
        each change of the trees that hold it, a snapshot at once when its tree is replaced and,
        coalesced, after its tree was written (the journal holds those writes meanwhile).
        Message thread. */
    class ImagePublisher : private juce::ValueTree::Listener,
                           private StepData::TreeListener
    {
    public:
        explicit ImagePublisher (KerfmillAudioProcessor&);
        ~ImagePublisher() override;

        /** The snapshots written since they were last published. */
        std::array<bool, StepData::numSnapshots> written {};

    private:
        /** Marks its snapshot as written whenever its tree changes. */
        struct SnapshotWatch : private juce::ValueTree::Listener
        {
            SnapshotWatch (ImagePublisher& p, int i) : publisher (p), index (i) {}
            ~SnapshotWatch() override { tree.removeListener (this); }
            void watch (const juce::ValueTree& newTree);
            void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

            ImagePublisher& publisher;
            const int index;
            juce::ValueTree tree;
        };

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
        void snapshotTreeReplaced (int snapshot) override;

        KerfmillAudioProcessor& owner;
        juce::ValueTree uiState, slicePoints;
        // Looked up once: every change of the editor's child passes through the listener.
        const juce::Identifier monoModeProperty;
        std::vector<std::unique_ptr<SnapshotWatch>> snapshotWatches;
    };

    // The state as host calls see it, and the state a load hands to the message thread.
    HostStateImage stateImage { [this] { takeLoadedState(); } };
    // Orders host sets and gets among themselves, so that a get never answers half of a set.
    // Held by host calls only (on any thread, the message thread among them), never by the
    // message thread's own work, so it never waits for the message thread.
    std::mutex hostCallLock;
    std::unique_ptr<ImagePublisher> imagePublisher;
    // stateParamIds as Identifiers, made once for every save (see PluginStateXml::writeAttributes).
    std::vector<juce::Identifier> stateParamIdentifiers;
    // True while takeLoadedState() brings the message thread's objects in line, one by one:
    // the image holds the load already and takes them once, at the end. Message thread.
    bool isTakingLoad = false;
    ObservedValueSource* presetNameSource = nullptr;
    ObservedValueSource* samplePathSource = nullptr;

    // Requests raised by parameter changes made off the message thread (host automation on the
    // audio thread), which may neither touch a ValueTree nor post a message there: they are
    // raised here and carried out by audioThreadRequestTimer on the message thread.
    static constexpr int noRecall = -1;
    std::atomic<int> pendingRecallSnapshot { noRecall };
    std::atomic<bool> pendingEditTimers { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KerfmillAudioProcessor)
};

#pragma once

#include "core/SliceData.h"
#include "engine/Chainer.h"
#include "engine/Kerfmill_ParamMaps.h"
#include "engine/PendingNoteList.h"
#include "engine/ProbTable.h"
#include "engine/SeqPositionPublisher.h"
#include "engine/StepData.h"
#include "engine/ZvSeqEngineBase.h"
#include <thread>
#include <unordered_map>

/** The instrument's 16-step trigger sequencer.

    Each block it advances a phase that runs once through the 16-step cycle, finds the samples
    at which steps begin, maps each step through the direction mode of the snapshot being
    played, applies the step's division pattern, resolves the step's slice value and writes
    note-on and note-off events (note = step + 16k, channel 1) into the caller's MidiBuffer.
    Each note-on's slice goes into the pattern store's noteSlices entry for its note number,
    where the voice that starts the note reads it; level and reverse the voice reads from the
    step in the pattern store.

    How the engine drives it, per host block on the audio thread:
      1. Transport stopped (or no position):  processBlock (midi, queue, false, ...) — releases
         every pending note and sets the step and chain positions to -1.
      2. Tempo changed:                        setBpm (tempo).
      3. First playing block after a stop:     reset(), then alignChainerToHost (ppq).
      4. Every block with a known position:    syncToHost (ppq) — the phase at the block's start.
      5. Then:                                 processBlock (midi, queue, true, sampleLength,
                                               releaseLead, restartOffset, holdSteps, numSamples).
    The MidiBuffer must have room reserved (ensureSize (requiredMidiBufferBytes) in prepare), so
    that adding events never allocates. prepare() runs off the audio thread, never at the same
    time as processBlock.

    Parameter changes (parameterChanged) may come from any thread; they write atomics only and
    queue snapshot-tree writes, which the message thread applies (applyPendingTreeWrites, which
    the owner also runs on a timer). The step, chain and current-snapshot values are juce::Values
    set on the message thread by a 20 ms publisher timer, which the owner starts once it is built
    (startPublishing; flushPositions does the same at once). Slice-model changes arrive
    through the ValueTree listener on the message thread. */
class Kerfmill_TrigSeq : public ZvSeqEngineBase,
                         public juce::ValueTree::Listener
{
public:
    static constexpr int maxEventsPerBlock = 2 * PendingNoteList::capacity + 16;
    static constexpr size_t requiredMidiBufferBytes = (size_t) maxEventsPerBlock * 16;
    static constexpr int numSpeeds = 4;
    static constexpr int numDivisions = 8;
    static constexpr int noSlice = 35;

    /** Message thread. The values are the processor's chain-position and current-snapshot
        values; the shape tables are the engine's (the sequencer only stores into them). */
    Kerfmill_TrigSeq (SliceData& sliceData, juce::Value& chainPosition, juce::Value& currentSnapshot,
                      StepData& store, ProbTable& shapeTable1, ProbTable& shapeTable2);
    ~Kerfmill_TrigSeq() override;

    //==============================================================================
    /** Stores the tempo and recomputes the step timing. Any thread. */
    void setBpm (float newBpm) override;

    /** Stores the sample rate and recomputes the timing. Not concurrent with processBlock. */
    void prepare (juce::dsp::ProcessSpec& spec) override;

    /** One block; see the class comment. Returns the step triggered last in the block, or -1.
        Audio thread; allocates nothing, takes no lock. */
    int processBlock (juce::MidiBuffer& midi, std::queue<int>& queue, bool isPlaying, double sampleLength,
                      int releaseLead, int restartOffset, bool holdSteps, int numSamples) override;

    /** A parameter change (plain value), from any thread. Ids outside the map are ignored.
        The step lanes, direction, start and size land on the snapshot that plays, or on the
        calling thread's write target (setWriteTarget). */
    void parameterChanged (const juce::String& id, float value) override;

    /** From here on the snapshot values the calling thread sets through parameterChanged land on
        `snapshot`, whatever snapshot the audio thread selects meanwhile; `noWriteTarget` ends it.
        A load sets the values of the snapshot it selects, and a recall the values of the
        snapshot it recalls: without a target, automation selecting another snapshot halfway
        through would have them written over that one. One thread at a time (the owner orders
        loads and recalls); any thread but the audio thread. */
    void setWriteTarget (int snapshot) noexcept;
    static constexpr int noWriteTarget = -1;

    /** setWriteTarget for the life of this object. */
    class ScopedWriteTarget
    {
    public:
        ScopedWriteTarget (Kerfmill_TrigSeq& s, int snapshot) noexcept : sequencer (s) { sequencer.setWriteTarget (snapshot); }
        ~ScopedWriteTarget() { sequencer.setWriteTarget (noWriteTarget); }

    private:
        Kerfmill_TrigSeq& sequencer;
        JUCE_DECLARE_NON_COPYABLE (ScopedWriteTarget)
    };

    /** Current step -1, cycle count 0, no division running. Audio thread (transport start). */
    void reset() override;

    /** Sets the phase from the host position in quarter notes. Audio thread. */
    void syncToHost (double ppq) override;

    /** Aligns the chainer to the host position at transport start. Audio thread. */
    void alignChainerToHost (double ppq);

    //==============================================================================
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Plays `points` from the next block, as the slice model's listener does once the model
        holds them: a host's thread loading a state sets them before the message thread takes
        them into the model. Any thread but the audio thread. */
    void setSlicePositions (const SliceData::Points& points) noexcept;

    //==============================================================================
    /** Copies the reported positions into their values now. Message thread. */
    void flushPositions() { publisher.flush(); }

    /** Starts copying the reported positions into their values every 20 ms, once the owner is
        built. */
    void startPublishing() { publisher.startFlushing(); }

    /** Applies queued snapshot-tree writes. Message thread. */
    void applyPendingTreeWrites() { store.applyPendingTreeWrites(); }

    /** Mono mode: a new note cuts the notes still sounding. Any thread. */
    std::atomic<bool> isMonoMode { true };

    double getPhase() const noexcept { return phase; }
    double getPhaseIncrement() const noexcept { return phaseIncrement.load (std::memory_order_relaxed); }
    double getSamplesPerBeat() const noexcept { return samplesPerBeat.load (std::memory_order_relaxed); }
    int getSamplesPer16th() const noexcept { return samplesPer16th.load (std::memory_order_relaxed); }
    int getSpeedIndex() const noexcept { return speedIndex.load (std::memory_order_relaxed); }
    int getCurrentStep() const noexcept { return currentStep; }
    int getCycleCount() const noexcept { return cycleCount; }
    int getNumSlices() const noexcept { return numSlices.load (std::memory_order_relaxed); }
    int getNumPendingNotes() const noexcept { return pendingNoteOffs.size(); }
    /** Accent factor of a step position (step mod 4). */
    float getAccentFactor (int position) const noexcept;
    int getCurrentSnapshot() const noexcept { return publisher.getCurrentSnapshot(); }
    Chainer& getChainer() noexcept { return chainer; }
    ProbTable& getSliceTable (int tableNumber) noexcept { return tableNumber == 2 ? sliceTable2 : sliceTable1; }

private:
    struct Trigger
    {
        int sample = 0;
        int step = 0;
        int snapshot = 0;
    };

    struct TriggerList
    {
        static constexpr int capacity = 8;
        std::array<Trigger, capacity> items {};
        int size = 0;

        void add (const Trigger& t) noexcept
        {
            if (size < capacity)
                items[(size_t) size++] = t;
        }
    };

    void recomputeTiming() noexcept;
    void stopBlock (juce::MidiBuffer& midi, int numSamples) noexcept;
    double grooveDelayForNextStep() const noexcept;
    int playedStepFor (int position, int snapshot, int cycle) noexcept;
    int divisionOf (int snapshot, int step) const noexcept;
    void startDivision (int stepSample, int step, int division, int snapshot, int numSamples, TriggerList& triggers) noexcept;
    void collectDivisionHits (int limit, int snapshot, TriggerList& triggers) noexcept;
    void resolveSlice (int step, int snapshot) noexcept;
    void countDownNoteOffs (int numSamples) noexcept;
    void playTrigger (const Trigger& trigger, juce::MidiBuffer& midi, double sampleLength, int releaseLead, int numSamples) noexcept;
    void flushDueNoteOffs (juce::MidiBuffer& midi) noexcept;
    int sliceValueOf (int snapshot, int step) const noexcept;
    void writeSliceModelEntry (const juce::ValueTree& tree, const juce::Identifier& property);

    static void addNoteOn (juce::MidiBuffer& midi, int note, int velocity, int sample) noexcept;
    static void addNoteOff (juce::MidiBuffer& midi, int note, int sample) noexcept;

    //==============================================================================
    double phase = 0.0;                 // audio thread
    double lastPpq = 0.0;               // audio thread

    // Timing: inputs written by any thread, outputs recomputed by whoever changed an input.
    // A version count makes a computation that raced with a newer input run again.
    std::atomic<double> timingBpm { 10.0 }, timingRate { 1000.0 };
    std::atomic<int> timingSpeed { 0 };
    std::atomic<unsigned int> timingVersion { 0 };
    std::atomic<double> phaseIncrement { 0.0 };
    std::atomic<double> samplesPerBeat { 0.0 };
    std::atomic<int> samplesPer16th { 0 };
    std::atomic<int> speedIndex { 0 };

    StepData& store;
    juce::SharedResourcePointer<Kerfmill_ParamMaps> paramMaps;

    std::atomic<int> numSlices { 0 };   // written by the slice-model listener, read by the audio thread
    juce::ValueTree sliceTree;          // own handle on the slice model, so teardown order never matters
    std::unordered_map<juce::String, int> sliceIndexByName;

    PendingNoteList pendingNoteOffs;    // audio thread
    PendingNoteList dueNoteOffs;        // audio thread: note-offs of the current block, sample in samplesLeft

    juce::dsp::LookupTableTransform<double> attackShape, gateShape;

    ProbTable sliceTable1, sliceTable2;
    ProbTable& shapeTable1;
    ProbTable& shapeTable2;

    // Division state (audio thread).
    bool repeatActive = false;
    int currentDivision = 0;
    int repeatStep = 0;
    int repeatsLeft = 0;
    int nextHitSample = 0;              // relative to the current block's start
    int hitInterval = 0;
    int nextBit = 0;

    std::array<std::atomic<float>, Kerfmill_ParamMaps::Index::numAccentSliders> accentFactors;   // any thread writes, audio thread reads

    SeqPositionPublisher publisher;

    /** The snapshot a parameter change made on this thread writes: the write target when this
        thread set one, otherwise the snapshot that plays. Any thread, lock-free. */
    int getSnapshotToWrite() const noexcept;

    // The write target and the one thread it holds for. The thread that sets them is the only
    // one that finds its own id here and reads the snapshot, so relaxed order suffices; every
    // other thread (the audio thread's automation among them) compares ids only.
    std::atomic<std::thread::id> writeTargetThread {};
    static_assert (std::atomic<std::thread::id>::is_always_lock_free, "the audio thread reads it in parameterChanged");
    std::atomic<int> writeTarget { noWriteTarget };

    Chainer chainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_TrigSeq)
};

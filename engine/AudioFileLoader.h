#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>
#include <array>
#include <functional>
#include <optional>

/** An audio file decoded and resampled to a target rate. */
struct DecodedAudio
{
    /** Something built from the buffer on the loader thread (for example the voices that play
        it). Declared after the buffer, so it is destroyed first. */
    struct Attachment
    {
        virtual ~Attachment() = default;
    };

    juce::File file;
    juce::AudioBuffer<float> buffer;
    double sourceSampleRate = 0.0;
    double targetSampleRate = 0.0;
    juce::int64 sourceLengthInSamples = 0;
    /** The caller's tag of the request this answers (0 for a synchronous decode). */
    int tag = 0;
    bool ok = false;
    std::unique_ptr<Attachment> attachment;
};

/** How a file is judged and resampled. */
struct DecodeRules
{
    /** Rates below this count as this rate when the duration and the resampling ratio are
        worked out (0: rates count as they are). */
    double minimumRate = 0.0;
};

/** Decodes audio files away from the audio thread and hands the results over without locks.

    Threads: request() is called from the message thread (or any thread but the audio thread).
    The loader thread decodes and publishes the finished object through an atomic pointer with
    release ordering, after the object is complete; the audio thread takes it with acquire
    ordering through takeResult(). Objects the audio thread no longer needs go back through
    retire(), a lock-free single-producer queue that the loader thread drains and frees, so the
    audio thread never frees memory. */
class AudioFileLoader : private juce::Thread
{
public:
    static constexpr double maxFileSeconds = 30.0;

    /** Hard cap on a decoded buffer (frames x channels, 256 MiB of floats), whatever the file's
        header claims: 30 s of 8 channels at 192 kHz, or of stereo at 384 kHz, still fit. */
    static constexpr juce::int64 maxDecodedSamples = (juce::int64) 1 << 26;

    /** Runs on the loader thread after a successful decode, before the result is published. */
    using Finisher = std::function<void (DecodedAudio&)>;

    /** Runs on the loader thread with the tag and the outcome (after the finisher) of each
        result it hands to the audio thread, just after handing it over; a result that a newer
        request made stale is not reported. */
    using Reporter = std::function<void (int tag, bool ok)>;

    AudioFileLoader (juce::AudioFormatManager& formats, const juce::String& nameOfThread,
                     DecodeRules rules = {}, Finisher finisher = {}, Reporter reporter = {});
    ~AudioFileLoader() override;

    /** Queues a file; a newer request replaces one that has not finished yet. The result
        carries `tag`. */
    void request (const juce::File& file, double targetSampleRate, int tag = 0);

    /** Audio thread: the finished result of the latest request, or nullptr. Never allocates.
        While an object handed back earlier still waits for room in the hand-back queue, nothing
        is given out, so each result taken is followed by at most one retire(). */
    std::unique_ptr<DecodedAudio> takeResult() noexcept;

    /** Audio thread: hands an object over for freeing off the audio thread. When the queue is
        full the object waits in a slot of its own and goes over at a later call. */
    void retire (std::unique_ptr<DecodedAudio> object) noexcept;

    /** Stops the loader thread without ever killing it (ThreadStop::untilEnded): a decode in
        progress gives up at its next piece, and this waits until the thread has ended. No
        request is served after this. The owner calls it before the format manager goes. */
    void stop();

    /** True while a request is queued or being decoded, or a result waits to be taken. */
    bool isBusy() const noexcept;

    /** True while a request is queued or being decoded. */
    bool isDecoding() const noexcept { return jobsInFlight.load (std::memory_order_acquire) > 0; }

    /** Waits, at most timeoutMs, until no request is queued or being decoded; the latest
        request's result then waits to be taken. True when the loader is idle. It blocks, so the
        audio thread calls it only in non-real-time processing (an export may wait for its
        sample), never in real time. */
    bool waitUntilDecoded (int timeoutMs) const;

    /** Decodes synchronously on the calling thread (not the audio thread). Files that are not
        regular files, that no format reads, that hold no frame at their own rate or at the
        target rate, that last maxFileSeconds or more (at their own rate or resampled), whose
        buffers would exceed maxDecodedSamples, or whose rate is not above 0 give a result with
        ok == false, as does any failure while decoding; it never throws.
        Samples that are not finite or lie beyond ±FiniteSamples::damageBound are damage and
        decode as silence. */
    static std::unique_ptr<DecodedAudio> decode (juce::AudioFormatManager& formats, const juce::File& file,
                                                 double targetSampleRate, DecodeRules rules = {});

    /** decode() followed by this loader's finisher, on the calling thread (not the audio thread).
        A finisher that throws turns the result into a refused one. */
    std::unique_ptr<DecodedAudio> decodeAndFinish (const juce::File& file, double targetSampleRate) const;

    /** What decoding a file comes to, worked out from its header before anything is read. */
    struct DecodePlan
    {
        int numChannels = 0;
        int sourceFrames = 0; // frames read from the file
        int outFrames = 0;    // frames of the decoded buffer, at the target rate
        double ratio = 1.0;   // file frames per decoded frame
    };

    /** The one judgement of whether a file decodes, made from its header: nothing when decode()
        refuses it for what the header says (no frame at its own rate or at the target rate, a
        rate not above 0, maxFileSeconds or more at its own rate or resampled, buffers beyond
        maxDecodedSamples). decode() follows it, and so does every check made before a file is
        chosen, so the two never part. */
    static std::optional<DecodePlan> planDecode (const juce::AudioFormatReader& reader, double targetSampleRate,
                                                 DecodeRules rules) noexcept;

    /** True when decode() would take `file` at `targetSampleRate` as far as its header tells: a
        regular file that one of `formats` reads and that planDecode accepts. Reads the header
        only; not the audio thread. */
    static bool canDecode (juce::AudioFormatManager& formats, const juce::File& file, double targetSampleRate,
                           DecodeRules rules);

    /** canDecode() with this loader's formats and rules. */
    bool canDecode (const juce::File& file, double targetSampleRate) const;

private:
    /** decode() and decodeAndFinish() on `loaderThread` (nullptr: on the calling thread, at
        once): there a file is read and resampled in pieces, and the decode gives up (a refused
        result) between two pieces once that thread is asked to stop. */
    static std::unique_ptr<DecodedAudio> decodeOn (const juce::Thread* loaderThread, juce::AudioFormatManager& formats,
                                                   const juce::File& file, double targetSampleRate, DecodeRules rules);
    std::unique_ptr<DecodedAudio> decodeAndFinishOn (const juce::Thread* loaderThread, const juce::File& file,
                                                     double targetSampleRate) const;
    static void decodeInto (DecodedAudio& result, juce::AudioFormatManager& formats, DecodeRules rules,
                            const juce::Thread* loaderThread);
    /** A reader of `file` when it is a regular file (not a FIFO, whose opening would wait for a
        writer, nor a device) that one of `formats` reads. */
    static std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::File& file);
    void run() override;
    void runJobs();
    void freeRetired();
    bool pushRetired (std::unique_ptr<DecodedAudio>& object) noexcept;
    bool flushWaitingRetired() noexcept;

    juce::AudioFormatManager& formatManager;
    const DecodeRules decodeRules;
    const Finisher finisher;
    const Reporter reporter;

    juce::CriticalSection requestLock; // message thread <-> loader thread only
    juce::File requestedFile;
    double requestedRate = 0.0;
    int requestedTag = 0;
    int requestGeneration = 0;
    int servedGeneration = 0;

    // Loader thread only: a spare result for reporting a job that failed to allocate its own.
    std::unique_ptr<DecodedAudio> failureReport;

    std::atomic<DecodedAudio*> ready { nullptr };
    std::atomic<int> jobsInFlight { 0 };
    // Signalled by the loader thread after each job it finishes, for waitUntilDecoded.
    juce::WaitableEvent jobFinished;

    static constexpr int retireCapacity = 64;
    juce::AbstractFifo retireFifo { retireCapacity };
    std::array<DecodedAudio*, retireCapacity> retireSlots {};
    // Audio thread only: an object retired while the queue was full.
    std::unique_ptr<DecodedAudio> waitingRetired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFileLoader)
};

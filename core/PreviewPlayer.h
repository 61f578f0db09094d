#pragma once

#include "engine/AudioFileLoader.h"
#include <atomic>

/** Plays a browsed file in place of the engine's output: the file is decoded and resampled to
    the host's rate on a loader thread of its own, and the audio callback installs the result at
    the start of its next block and plays it once.

    Threads:
    - request() runs on the message thread. It stores the file under `fileLock`, then raises the
      pending flag (release), then asks the loader.
    - hostRateChanged() runs where the host prepares (processing stopped): it reads the file under
      `fileLock` and may touch the audio thread's objects, which no block uses meanwhile.
    - installFinished() and render() run on the audio thread only and own `playing` objects; the
      loader hands results over and takes old ones back without locks (AudioFileLoader).
    - The flags are atomics any thread may read. */
class PreviewPlayer
{
public:
    explicit PreviewPlayer (juce::AudioFormatManager& formats);

    /** Message thread: starts decoding `file` for the host's rate (or, before the host has
        prepared, once it does). */
    void request (const juce::File& file);

    /** Where the host prepares, processing stopped: the host's rate is now `newRate`. A preview
        still to come is asked for again at the new rate; one that plays is decoded again and
        goes on from the same point in time. */
    void hostRateChanged (double newRate);

    /** Audio thread: takes a finished decode, if any. A result for a rate the host has left is
        dropped without touching what plays; an unreadable or refused file stops a preview that
        was still playing. */
    void installFinished() noexcept;

    /** Audio thread: writes the next samples of the preview over `buffer` (which the caller has
        cleared): a mono preview into the first two channels, a stereo one channel by channel,
        any other channel count nothing; it advances in every case and stops at its end. */
    void render (juce::AudioBuffer<float>& buffer) noexcept;

    /** Stops the loader thread; called before the format manager goes. */
    void stop() { loader.stop(); }

    bool isPlaying() const noexcept { return playing.load (std::memory_order_acquire); }
    bool isLoadPending() const noexcept { return loadPending.load (std::memory_order_acquire); }
    bool isDecoding() const noexcept { return loader.isDecoding(); }

    /** Message thread: the file request() was last given. */
    const juce::File& getFile() const noexcept { return file; }

    /** Audio thread only (or while processing is stopped): the preview being played. */
    const DecodedAudio* getAudio() const noexcept { return audio.get(); }
    int getPosition() const noexcept { return position; }

private:
    AudioFileLoader loader;
    // The preview being played and the read position in it; audio thread once installed.
    std::unique_ptr<DecodedAudio> audio;
    int position = 0;
    // Written by the audio thread (and by hostRateChanged while processing is stopped).
    std::atomic<bool> playing { false };
    // Raised by request(), cleared by the audio thread once nothing is left to decode.
    std::atomic<bool> loadPending { false };
    juce::File file;
    // Orders request()'s write of `file` (message thread) with hostRateChanged()'s read (a host's
    // thread).
    juce::CriticalSection fileLock;
    // The host's rate, 0 before the first prepare: written by hostRateChanged, read by request()
    // and by the audio thread when it takes a decoded preview.
    std::atomic<double> hostRate { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewPlayer)
};

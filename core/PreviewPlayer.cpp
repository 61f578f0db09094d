#include "core/PreviewPlayer.h"

PreviewPlayer::PreviewPlayer (juce::AudioFormatManager& formats)
    : loader (formats, "Preview loader")
{
}

void PreviewPlayer::request (const juce::File& fileToPlay)
{
    // Under the lock with the request, so that a hostRateChanged on a host's thread either asks
    // for this file at its new rate or comes before and is superseded by the request below.
    const juce::ScopedLock sl (fileLock);
    file = fileToPlay;
    loadPending.store (true, std::memory_order_release);

    // Before the first prepare there is no rate yet: hostRateChanged asks for the file then.
    const auto rate = hostRate.load (std::memory_order_relaxed);
    if (rate > 0.0)
        loader.request (fileToPlay, rate);
}

void PreviewPlayer::hostRateChanged (double newRate)
{
    const auto oldRate = hostRate.exchange (newRate, std::memory_order_relaxed);
    if (newRate == oldRate)
        return;

    // A preview plays at its own pitch at the rate it is heard at. Processing is stopped here,
    // so the audio thread's objects may be touched and freed on this thread.
    if (loadPending.load (std::memory_order_acquire))
    {
        const juce::ScopedLock sl (fileLock);
        loader.request (file, newRate);
    }

    if (playing.load (std::memory_order_acquire) && audio != nullptr && audio->targetSampleRate != newRate)
    {
        auto redecoded = loader.decodeAndFinish (audio->file, newRate);
        if (redecoded->ok && oldRate > 0.0)
        {
            position = juce::jlimit (0, redecoded->buffer.getNumSamples(), (int) ((double) position * newRate / oldRate));
            audio = std::move (redecoded);
        }
        else
        {
            playing.store (false, std::memory_order_release);
        }
    }
}

void PreviewPlayer::installFinished() noexcept
{
    auto finished = loader.takeResult();
    if (finished == nullptr)
        return;

    // A result decoded for a rate the host has left meanwhile is dropped: hostRateChanged has
    // asked for the file again at the new rate.
    const auto forCurrentRate = finished->targetSampleRate == hostRate.load (std::memory_order_relaxed);

    if (forCurrentRate && finished->ok)
    {
        std::swap (audio, finished);
        position = 0;
        playing.store (true, std::memory_order_release);
    }
    else if (forCurrentRate)
    {
        playing.store (false, std::memory_order_release);
    }

    // The previous preview, or the refused result, is freed off this thread.
    loader.retire (std::move (finished));
    loadPending.store (loader.isBusy(), std::memory_order_release);
}

void PreviewPlayer::render (juce::AudioBuffer<float>& buffer) noexcept
{
    if (audio == nullptr)
    {
        playing.store (false, std::memory_order_release);
        return;
    }

    constexpr int playedChannels = 2;
    const auto& source = audio->buffer;
    const auto length = source.getNumSamples();
    const auto n = juce::jmin (buffer.getNumSamples(), length - position);
    const auto outputs = juce::jmin (playedChannels, buffer.getNumChannels());

    if (n > 0)
    {
        if (source.getNumChannels() == 1)
        {
            for (int ch = 0; ch < outputs; ++ch)
                buffer.copyFrom (ch, 0, source, 0, position, n);
        }
        else if (source.getNumChannels() == playedChannels)
        {
            for (int ch = 0; ch < outputs; ++ch)
                buffer.copyFrom (ch, 0, source, ch, position, n);
        }

        position += n;
    }

    if (position >= length)
        playing.store (false, std::memory_order_release);
}

/*
 * Returns the host's position moved on by the piece's offset. Only the sample, seconds and ppq
 * fields that the host supplies are shifted, and without a host the position is empty.
 */
#include "engine/ChunkPlayHead.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> ChunkPlayHead::getPosition() const
{
    if (host == nullptr)
        return {};

    auto position = host->getPosition();
    if (! position.hasValue() || offsetSamples == 0 || sampleRate <= 0.0)
        return position;

    // Without a tempo the engine itself assumes 120 bpm: the piece's position moves on alike.
    constexpr double fallbackBpm = 120.0;
    const auto seconds = (double) offsetSamples / sampleRate;
    if (const auto samples = position->getTimeInSamples())
        position->setTimeInSamples (*samples + offsetSamples);
    if (const auto time = position->getTimeInSeconds())
        position->setTimeInSeconds (*time + seconds);
    if (const auto ppq = position->getPpqPosition())
        position->setPpqPosition (*ppq + seconds * position->getBpm().orFallback (fallbackBpm) / 60.0);
    return position;
}

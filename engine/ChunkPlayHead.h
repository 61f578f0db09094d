#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The engine's view of the host transport while a long host block is processed in pieces: the
    host's play head, moved on to the start of the piece being processed.

    Audio thread only: the processor points it at the host's play head at the top of each block
    and sets the offset before each piece. */
class ChunkPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    juce::AudioPlayHead* host = nullptr;
    int offsetSamples = 0;
    double sampleRate = 0.0;
};

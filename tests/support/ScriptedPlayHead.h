#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace kerfmill::test
{
    /** A host transport for tests: position, tempo, play state and loop, advanced per block. */
    class ScriptedPlayHead : public juce::AudioPlayHead
    {
    public:
        double bpm = 120.0;
        double ppq = 0.0;
        double sampleRate = 48000.0;
        bool playing = false;
        bool looping = false;
        double loopStart = 0.0, loopEnd = 0.0;
        bool available = true;

        juce::Optional<PositionInfo> getPosition() const override
        {
            if (! available)
                return {};

            PositionInfo info;
            info.setBpm (bpm);
            info.setPpqPosition (ppq);
            info.setIsPlaying (playing);
            info.setIsLooping (looping);
            info.setLoopPoints (LoopPoints { loopStart, loopEnd });
            info.setTimeSignature (TimeSignature {});
            return info;
        }

        /** Moves the position on by a block of `numSamples`, wrapping at the loop end. */
        void advance (int numSamples)
        {
            if (! playing)
                return;

            ppq += (double) numSamples / sampleRate * bpm / 60.0;
            if (looping && ppq >= loopEnd && loopEnd > loopStart)
                ppq = loopStart + (ppq - loopEnd);
        }
    };
}

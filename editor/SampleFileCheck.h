#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

class KerfmillAudioProcessor;

/** Whether a file the user picked in the editor can become the sample, judged before anything
    changes: the current sample, its path and its name stay when the answer is no. */
namespace SampleFileCheck
{
    /** True for a regular file (not a folder, FIFO, socket or device) that one of the
        processor's formats reads, that lasts less than the engine's limit of 30 seconds, rates
        below the engine's minimum counting as that minimum, whose decoded audio fits the
        loader's cap, and that comes to at least one frame at the rate the engine decodes for.
        Reads the file's header only; message thread. */
    bool isLoadableSample (KerfmillAudioProcessor& processor, const juce::File& file);
}

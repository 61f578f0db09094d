#pragma once

#include <juce_core/juce_core.h>

class KerfmillAudioProcessor;

/** Whether a file the user picked in the editor can become the sample, judged before anything
    changes: the current sample, its path and its name stay when the answer is no. */
namespace SampleFileCheck
{
    /** True when the engine's sample loader would take the file now: the same judgement, at the
        rate the engine decodes for and with all its limits (Kerfmill_MainEngine::canLoadSample).
        Reads the file's header only; message thread. */
    bool isLoadableSample (KerfmillAudioProcessor& processor, const juce::File& file);
}

#include "editor/SampleFileCheck.h"
#include "engine/Kerfmill_MainEngine.h"
#include "core/PluginProcessor.h"

bool SampleFileCheck::isLoadableSample (KerfmillAudioProcessor& processor, const juce::File& file)
{
    // The engine's own judgement, at the rate it would decode for now: a file it would pass over
    // never becomes the window's sample, its path or its name.
    return processor.engine != nullptr && processor.engine->canLoadSample (file);
}

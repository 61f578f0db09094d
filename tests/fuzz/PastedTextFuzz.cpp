// Feeds arbitrary bytes as clipboard text to the paste path, as another program's clipboard
// would: the text may be of any length and need not be UTF-8. What parses as a state is loaded
// into a processor, so the state loading behind the paste is reached as well.

#include "core/PluginProcessor.h"
#include "core/ZvStateClipboard.h"

namespace
{
    struct FuzzState
    {
        juce::ScopedJuceInitialiser_GUI juce;
        KerfmillAudioProcessor processor;
    };

    FuzzState& state()
    {
        // Lives for the whole run: building a processor per input would drown the fuzzer.
        static auto* instance = new FuzzState();
        return *instance;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The system clipboard's text is made the way the framework makes it from another
    // program's selection: the bytes copied as they come, valid UTF-8 or not.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) juce::jmin (size, (size_t) INT32_MAX));
    ZvStateClipboard::pasteState (state().processor, text);
    return 0;
}

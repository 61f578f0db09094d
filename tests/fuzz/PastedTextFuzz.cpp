// Feeds arbitrary bytes as clipboard text to the paste path, as another program's clipboard
// would: the text may be of any length and need not be UTF-8. What parses as a state is loaded
// into a processor, so the state loading behind the paste is reached as well.

#include "core/PluginProcessor.h"
#include "core/ZvStateClipboard.h"
#include <vector>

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
    // The clipboard hands over zero-terminated text whose bytes are taken as they come.
    std::vector<char> text (data, data + size);
    text.push_back (0);

    ZvStateClipboard::pasteState (state().processor, juce::String (juce::CharPointer_UTF8 (text.data())));
    return 0;
}

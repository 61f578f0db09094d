#include "core/ZvStateClipboard.h"
#include "core/PluginProcessor.h"
#include "core/ZvPresetStateText.h"
#include <cstring>

juce::String ZvStateClipboard::getStateText (KerfmillAudioProcessor& processor)
{
    juce::XmlElement state (processor.stateTag);
    processor.saveStateToXML (state);
    return state.toString();
}

void ZvStateClipboard::copyState (KerfmillAudioProcessor& processor)
{
    juce::SystemClipboard::copyTextToClipboard (getStateText (processor));
}

std::unique_ptr<juce::XmlElement> ZvStateClipboard::parseStateText (const juce::String& text, const juce::String& stateTag)
{
    // Counted byte by byte: text taken from another program may hold bytes that are no UTF-8,
    // and a character walk over them could run past the end.
    const auto* bytes = text.toRawUTF8();
    auto parsed = ZvPresetStateText::parse (bytes, std::strlen (bytes), stateTag);
    return std::move (parsed.state);
}

bool ZvStateClipboard::pasteState (KerfmillAudioProcessor& processor, const juce::String& text)
{
    auto state = parseStateText (text, processor.stateTag);
    if (state == nullptr)
        return false;

    processor.loadStateFromXML (state.get());
    return true;
}

bool ZvStateClipboard::pasteStateFromClipboard (KerfmillAudioProcessor& processor)
{
    return pasteState (processor, juce::SystemClipboard::getTextFromClipboard());
}

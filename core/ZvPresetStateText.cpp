#include "core/ZvPresetStateText.h"
#include "core/PluginStateXml.h"
#include "core/Utf8Text.h"
#include <cstring>

ZvPresetStateText::Parsed ZvPresetStateText::parse (const void* data, size_t numBytes, const juce::String& stateTag)
{
    Parsed result;

    if (numBytes > maxTextBytes || (data == nullptr && numBytes > 0))
        return result;

    const auto* chars = static_cast<const char*> (data);
    if (! Utf8Text::isValid (chars, numBytes))
    {
        result.status = Status::notUtf8;
        return result;
    }

    // XML holds no zero character: text with one is damaged, not a preset that ends there.
    if (numBytes > 0 && std::memchr (chars, 0, numBytes) != nullptr)
        return result;

    auto xml = PluginStateXml::parseText (chars, numBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return result;

    result.status = Status::ok;
    result.state = std::move (xml);
    return result;
}

ZvPresetStateText::Status ZvPresetStateText::judgeStart (const void* data, size_t numBytes,
                                                         const juce::String& stateTag)
{
    // parse's checks in its order, each on what the bytes show of the text.
    if (numBytes > maxTextBytes || (data == nullptr && numBytes > 0))
        return Status::notAPreset;

    const auto* chars = static_cast<const char*> (data);
    if (! Utf8Text::mayBeginValid (chars, numBytes))
        return Status::notUtf8;

    if (numBytes > 0 && std::memchr (chars, 0, numBytes) != nullptr)
        return Status::notAPreset;

    // The reader builds the root with the state format's tag, which parse then compares.
    if (! juce::String (PluginStateXml::stateTag).equalsIgnoreCase (stateTag)
        || ! PluginStateXml::mayBeginText (chars, numBytes))
        return Status::notAPreset;

    return Status::ok;
}

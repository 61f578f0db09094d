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

#pragma once

#include <juce_core/juce_core.h>

/** Builds a preset archive in memory: a ZIP archive with one entry holding the state XML as
    UTF-8 text. The entry comes from the XML text, never from a file on disk.

    Any thread; no state. */
class ZvPresetArchiveBuilder
{
public:
    /** Compression of the entry (the framework's scale, 0 = stored .. 9). */
    static constexpr int compressionLevel = 1;

    /** An archive with one entry named `entryName`, holding `state` in the framework's default
        XML text form (declaration, "\r\n" line ends), deflated at compressionLevel. */
    static juce::MemoryBlock build (const juce::XmlElement& state, const juce::String& entryName, juce::Time entryTime);
};

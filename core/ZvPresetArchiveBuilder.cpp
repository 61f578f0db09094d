/*
 * Turns the state XML into UTF-8 bytes and writes them as one deflated entry of a ZIP archive held
 * in memory.
 */
#include "core/ZvPresetArchiveBuilder.h"

juce::MemoryBlock ZvPresetArchiveBuilder::build (const juce::XmlElement& state, const juce::String& entryName,
                                                 juce::Time entryTime)
{
    const auto text = state.toString();
    juce::MemoryBlock entry (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // ZIP times start in 1980; a clock set earlier would not fit the field.
    const juce::Time earliestZipTime (1980, 0, 1, 0, 0);
    juce::ZipFile::Builder builder;
    // The stream reads entry without copying it, so entry must live until writeToStream is done.
    builder.addEntry (new juce::MemoryInputStream (entry, false), compressionLevel, entryName,
                      juce::jmax (entryTime, earliestZipTime));

    juce::MemoryBlock archive;
    {
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
    }
    return archive;
}

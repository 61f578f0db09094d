// Feeds arbitrary bytes to the preset-archive reader, as a damaged or crafted preset file would
// reach it: the ZIP directory, the entry's declared and inflated sizes, the UTF-8 check and the
// bounded XML reading behind them; and to the judgement by the ZIP directory alone that the
// preset arrows make of every file they step to.

#include "core/ZvPresetArchive.h"
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto contents = ZvPresetArchive::read (data, size, "KERFMILLFREE");

    // A state comes back exactly when the reader says the archive is a preset.
    if ((contents.status == ZvPresetArchive::Status::ok) != (contents.state != nullptr))
        std::abort();

    // The bytes as a whole file, and as the end of a longer one: what passes declares sizes
    // within the caps.
    for (const auto fileBytes : { (juce::int64) size, (juce::int64) size + 1000 })
    {
        const auto directory = ZvPresetArchive::inspectTail (data, size, fileBytes);
        const auto withinCaps = directory.archiveBytes == fileBytes
                             && directory.entryBytes <= (juce::int64) ZvPresetArchive::maxEntryBytes;
        if (directory.status == ZvPresetArchive::Status::ok && ! withinCaps)
            std::abort();
    }

    return 0;
}

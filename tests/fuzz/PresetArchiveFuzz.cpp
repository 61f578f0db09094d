// Feeds arbitrary bytes to the preset-archive reader, as a damaged or crafted preset file would
// reach it: the ZIP end record and directory, the local header, inflating the entry within its
// declared size, its CRC-32, the UTF-8 check and the bounded XML reading behind them; and to the
// judgement that the preset arrows make of every file they step to, by the end of the file and
// then by the first bytes of its entry, which must agree with loading: what they refuse does not
// load. The same bytes are also taken as an entry's text, since the fuzzer can rarely make an
// archive whose text changes and whose CRC-32 still matches: the first bytes of a text that
// loads never refuse it.

#include "core/ZvPresetArchive.h"
#include "core/ZvPresetStateText.h"
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto contents = ZvPresetArchive::read (data, size, "KERFMILLFREE");

    // A state comes back exactly when the reader says the archive is a preset.
    if ((contents.status == ZvPresetArchive::Status::ok) != (contents.state != nullptr))
        std::abort();

    // The bytes as a whole file: judging agrees with loading. A file that loads is judged a
    // preset of the entry loaded, within the caps; a file judged not to be one is refused by
    // loading for the same reason.
    const auto judged = ZvPresetArchive::inspectTail (data, size, (juce::int64) size);
    if (judged.status == ZvPresetArchive::Status::ok)
    {
        const auto withinCaps = judged.archiveBytes == (juce::int64) size
                             && judged.entryBytes <= (juce::int64) ZvPresetArchive::maxEntryBytes;
        if (! withinCaps || contents.entryStart != judged.entry.localHeaderStart || contents.entryBytes != judged.entryBytes)
            std::abort();

        // The look, given the bytes it reads of the file (from the entry's local header on), and
        // given the whole archive, where it may see further.
        const auto start = (size_t) judged.entry.localHeaderStart;
        const auto window = juce::jmin (ZvPresetArchive::lookReadBytes, size - start);
        const auto looked = ZvPresetArchive::lookAt (data + start, window, judged.entry.localHeaderStart, judged, "KERFMILLFREE");
        const auto lookedAtAll = ZvPresetArchive::lookAt (data, size, 0, judged, "KERFMILLFREE");
        if (contents.status == ZvPresetArchive::Status::ok
            && (looked != ZvPresetArchive::Status::ok || lookedAtAll != ZvPresetArchive::Status::ok))
            std::abort();
    }
    else if (contents.status != judged.status)
    {
        std::abort();
    }

    // As the end of a longer file: what passes still declares sizes within the caps.
    const auto longer = (juce::int64) size + 1000;
    const auto directory = ZvPresetArchive::inspectTail (data, size, longer);
    if (directory.status == ZvPresetArchive::Status::ok
        && (directory.archiveBytes != longer || directory.entryBytes > (juce::int64) ZvPresetArchive::maxEntryBytes))
        std::abort();

    // The bytes as an entry's text: every start of a text that loads may begin a preset.
    const auto text = ZvPresetStateText::parse (data, size, "KERFMILLFREE");
    if (text.status == ZvPresetStateText::Status::ok)
        for (size_t n = 0; n <= juce::jmin (size, ZvPresetArchive::lookTextBytes); ++n)
            if (ZvPresetStateText::judgeStart (data, n, "KERFMILLFREE") != ZvPresetStateText::Status::ok)
                std::abort();

    return 0;
}

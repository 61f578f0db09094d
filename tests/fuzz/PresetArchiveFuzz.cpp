// Feeds arbitrary bytes to the preset-archive reader, as a damaged or crafted preset file would
// reach it: the ZIP directory, the entry's declared and inflated sizes, the UTF-8 check and the
// bounded XML reading behind them.

#include "core/ZvPresetArchive.h"
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto contents = ZvPresetArchive::read (data, size, "KERFMILLFREE");

    // A state comes back exactly when the reader says the archive is a preset.
    if ((contents.status == ZvPresetArchive::Status::ok) != (contents.state != nullptr))
        std::abort();

    return 0;
}

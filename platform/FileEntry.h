#pragma once

#include <juce_core/juce_core.h>

/** What a path names itself, asked of the file system without opening it (opening a FIFO waits
    for a writer, opening a device may act on it) and without following a link at the path: a
    link is reported as a link.

    Any thread; no state. */
class FileEntry
{
public:
    enum class Kind
    {
        missing,      // nothing has the name (the folders above it exist)
        regularFile,
        symbolicLink,
        other,        // a folder, FIFO, device or socket
        unknown       // the system would not say (no permission, a file where a folder should be, ...)
    };

    struct Status
    {
        Kind kind = Kind::unknown;
        /** The read, write and execute bits of its owner, group and others. */
        int permissions = 0;
        /** Owned by the user this process runs as (its effective user). */
        bool ownedByThisUser = false;
    };

    static Status of (const juce::File& file);
};

#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/** Reads the entries of one folder, one at a time: the file browser's listing (on its scan
    thread) and our own chooser dialog read folders with it. One object is used on one thread at
    a time.

    On POSIX systems a folder entry's name is a string of bytes in no particular encoding. The
    framework's own directory iterator turns every name into a juce::String as if it were UTF-8,
    and a name that is not (a lone 0x80 byte, an overlong form such as C0 80) makes that
    conversion write past the end of the string it allocates. So this reader takes the names
    itself (opendir/readdir), passes on only those that are well-formed UTF-8 (Utf8Text), and
    builds each File from the folder's path and the name without re-parsing it (a name such as
    "~" stays a child of the folder). It passes on folders and regular files only, followed
    through symbolic links; anything else (devices, pipes, sockets, dangling links, link loops)
    is skipped, and so are hidden names (leading '.'). */
class ZvFolderReader
{
public:
    struct Entry
    {
        juce::File file;
        juce::String name;
        bool isDirectory = false;
        juce::int64 size = 0;
        juce::Time modified;
    };

    /** Opens the folder; one that cannot be read (missing, not a folder, no permission) gives
        no entries. */
    explicit ZvFolderReader (const juce::File& folder);
    ~ZvFolderReader();

    /** Moves on to the next entry that passes; false once there are no more. */
    bool next (Entry& result);

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFolderReader)
};

#pragma once

#include <juce_core/juce_core.h>
#include <limits>
#include <memory>

/** Reads the entries of one folder, one at a time: the file browser's listing (on its scan
    thread), our own chooser dialog and the preset-folder walk read folders with it. One object is
    used on one thread at a time.

    On POSIX systems a folder entry's name is a string of bytes in no particular encoding. The
    framework's own directory iterator turns every name into a juce::String as if it were UTF-8,
    and a name that is not (a lone 0x80 byte, an overlong form such as C0 80) makes that
    conversion write past the end of the string it allocates. So this reader takes the names
    itself (opendir/readdir), passes on only those that are well-formed UTF-8 (Utf8Text), and
    builds each File from the folder's path and the name without re-parsing it (a name such as
    "~" stays a child of the folder). It passes on folders and regular files only, followed
    through symbolic links; anything else (devices, pipes, sockets, dangling links, link loops)
    is skipped, and so are hidden names (leading '.') unless the reader is told to keep them.

    A reader told that the kind of each entry is all it needs takes the kind from the folder
    stream where the system gives it there, and asks the file system (stat) only about links
    and entries of unknown kind: a folder of thousands of files is then quick to list.

    A reader may be given a number of entries it reads at most: a walk over folders the user
    chose (a home folder, a whole drive) bounds its time with it. Every name the system hands
    out counts, skipped ones included, except "." and "..". */
class ZvFolderReader
{
public:
    struct Entry
    {
        juce::File file;
        juce::String name;
        bool isDirectory = false;
        bool isHidden = false; // the name starts with a dot
        juce::int64 size = 0;  // 0 for folders, and when only kinds are read
        juce::Time modified;   // to the millisecond; left at 0 when only kinds are read
    };

    enum class HiddenNames
    {
        skip,
        keep
    };

    enum class Details
    {
        sizeAndTime,
        kindOnly
    };

    static constexpr int noLimit = std::numeric_limits<int>::max();

    /** Opens the folder; one that cannot be read (missing, not a folder, no permission) gives
        no entries. At most `maxEntriesToRead` entries are read. */
    explicit ZvFolderReader (const juce::File& folder, HiddenNames hidden = HiddenNames::skip,
                             Details details = Details::sizeAndTime, int maxEntriesToRead = noLimit);
    ~ZvFolderReader();

    /** Moves on to the next entry that passes; false once there are no more, or once the
        limit is reached. */
    bool next (Entry& result);

    enum class Step
    {
        entry,   // `result` holds the entry read
        skipped, // the name read does not pass (hidden, not UTF-8, neither folder nor file)
        end      // no more names, or the limit is reached
    };

    /** Reads one name of the folder. A reader that must keep to a time bounds its work with
        this: next() reads on, however many names it skips, until one passes. */
    Step step (Entry& result);

    /** The entries read so far, skipped ones included. */
    int getNumEntriesRead() const noexcept { return numRead; }

    /** True when the limit stopped the reading while the folder held more. */
    bool stoppedAtLimit() const noexcept { return limitReached; }

private:
    /** Counts one more entry; false (and the reading stops) when the limit is already spent. */
    bool countEntry() noexcept;

    struct Native;
    std::unique_ptr<Native> native;
    const bool keepHidden, kindOnly;
    const int maxEntries;
    int numRead = 0;
    bool limitReached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFolderReader)
};

/*
 * Reads a POSIX directory stream. The constructor opens the folder's path with a trailing
 * separator. Each step reads one raw name and either fills an Entry, reports a skip, or closes the
 * stream. next repeats step until one of the other two results. Names other than "." and ".."
 * count against the limit before they are judged.
 */
#include "platform/ZvFolderReader.h"
#include "core/Utf8Text.h"
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

ZvFolderReader::~ZvFolderReader() = default;

bool ZvFolderReader::countEntry() noexcept
{
    // Say maxEntries is 3: the fourth name finds numRead at 3, so limitReached is set only when a
    // further name really exists. A limit of 0 stops at the first name.
    if (numRead >= maxEntries)
    {
        limitReached = true;
        return false;
    }

    ++numRead;
    return true;
}

namespace
{
    juce::Time modificationTimeOf (const struct stat& info)
    {
        constexpr juce::int64 msPerSecond = 1000, nsPerMs = 1000000;
        const auto& time = info.st_mtim;
        // Example: tv_sec 2 and tv_nsec 1999999 give 2001 ms; the nanoseconds below a millisecond
        // are dropped.
        return juce::Time ((juce::int64) time.tv_sec * msPerSecond + (juce::int64) time.tv_nsec / nsPerMs);
    }
}

struct ZvFolderReader::Native
{
    ~Native() { close(); }

    void close()
    {
        if (handle != nullptr)
            closedir (handle);
        // Clearing the handle lets close run again, as the destructor does after step closed the
        // stream, without a second closedir.
        handle = nullptr;
    }

    DIR* handle = nullptr;
    juce::String folderText; // the folder's path as the File had it, ending with a separator
};

ZvFolderReader::ZvFolderReader (const juce::File& folder, HiddenNames hidden, Details details, int maxEntriesToRead)
    : native (std::make_unique<Native>()),
      keepHidden (hidden == HiddenNames::keep),
      kindOnly (details == Details::kindOnly),
      maxEntries (juce::jmax (0, maxEntriesToRead))
{
    native->folderText = folder.getFullPathName();

    // Return before the separator is added, which would turn an empty path into the root folder;
    // the null handle makes every step end.
    if (native->folderText.isEmpty())
        return;

    // The trailing separator lets step build each child's File by plain concatenation.
    if (! native->folderText.endsWithChar (juce::File::getSeparatorChar()))
        native->folderText += juce::File::getSeparatorString();

    native->handle = opendir (native->folderText.toRawUTF8());
}

bool ZvFolderReader::next (Entry& result)
{
    for (;;)
    {
        switch (step (result))
        {
            case Step::entry: return true;
            case Step::end: return false;
            // The break only leaves the switch, so the loop calls step again.
            case Step::skipped: break;
        }
    }
}

ZvFolderReader::Step ZvFolderReader::step (Entry& result)
{
    if (native->handle == nullptr)
        return Step::end;

    while (auto* entry = readdir (native->handle))
    {
        const char* name = entry->d_name;

        // The folder itself and its parent: read past them at once.
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        // Leaving the loop closes the stream as at its natural end, so later calls end without
        // reading.
        if (! countEntry())
            break;

        const bool isHidden = name[0] == '.';

        if ((isHidden && ! keepHidden) || ! Utf8Text::isValid (name))
            return Step::skipped;

        struct stat info {};
        bool isDirectory = false;
        // Links, and entries whose type the stream does not report, still go through fstatat
        // below.
        const bool kindKnown = kindOnly && (entry->d_type == DT_DIR || entry->d_type == DT_REG);

        if (kindKnown)
        {
            isDirectory = entry->d_type == DT_DIR;
        }
        else
        {
            // Relative to the open folder, following symbolic links: a link to a folder lists
            // as that folder, a dangling link or a loop of links fails here and is skipped.
            if (fstatat (dirfd (native->handle), name, &info, 0) != 0)
                return Step::skipped;

            isDirectory = S_ISDIR (info.st_mode);

            if (! isDirectory && ! S_ISREG (info.st_mode))
                return Step::skipped;
        }

        result.name = juce::String::fromUTF8 (name);
        result.file = juce::File::createFileWithoutCheckingPath (native->folderText + result.name);
        result.isDirectory = isDirectory;
        result.isHidden = isHidden;
        // Even when fstatat filled info, a kindOnly reader reports size 0 and a zero time, so its
        // entries look alike however their kind was found.
        result.size = isDirectory || kindOnly ? 0 : (juce::int64) info.st_size;
        result.modified = kindOnly ? juce::Time() : modificationTimeOf (info);
        return Step::entry;
    }

    // With the handle now null, later calls end at the first check.
    native->close();
    return Step::end;
}

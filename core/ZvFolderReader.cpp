/*
 * Lists a folder's entries. On POSIX it reads raw names with opendir/readdir, skips hidden names
 * and names that are not valid UTF-8, and calls stat to keep only folders and regular files.
 * Elsewhere it wraps the framework's directory iterator. Native holds the open handle or iterator
 * between calls to next, and each call resumes where the last one stopped.
 */
#include "core/ZvFolderReader.h"
#include "core/Utf8Text.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <dirent.h>
 #include <sys/stat.h>
#endif

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC

struct ZvFolderReader::Native
{
    DIR* handle = nullptr;
    std::string folderPath; // raw bytes, ending with a separator
    juce::String folderText; // the same path as the File had it
};

ZvFolderReader::ZvFolderReader (const juce::File& folder) : native (std::make_unique<Native>())
{
    native->folderText = folder.getFullPathName();

    // An empty path leaves the handle null, so next returns false at once.
    if (native->folderText.isEmpty())
        return;

    // The trailing separator lets folderPath + name form the child's path directly.
    if (! native->folderText.endsWithChar (juce::File::getSeparatorChar()))
        native->folderText += juce::File::getSeparatorString();

    native->folderPath = native->folderText.toStdString();
    // If the folder cannot be opened, the handle stays null and there are no entries.
    native->handle = opendir (native->folderPath.c_str());
}

ZvFolderReader::~ZvFolderReader()
{
    if (native->handle != nullptr)
        closedir (native->handle);
}

bool ZvFolderReader::next (Entry& result)
{
    if (native->handle == nullptr)
        return false;

    while (auto* entry = readdir (native->handle))
    {
        const char* name = entry->d_name;

        // The leading-dot test also covers "." and "..".
        if (name[0] == '.' || ! Utf8Text::isValid (name))
            continue;

        // stat follows symbolic links: a link to a folder lists as that folder, a dangling link
        // or a loop of links fails here and is skipped.
        struct stat info {};
        const auto path = native->folderPath + name;

        if (stat (path.c_str(), &info) != 0)
            continue;

        const bool isDirectory = S_ISDIR (info.st_mode);

        if (! isDirectory && ! S_ISREG (info.st_mode))
            continue;

        result.name = juce::String::fromUTF8 (name);
        // The File is joined from the folder text and the name as given, without parsing the path
        // again.
        result.file = juce::File::createFileWithoutCheckingPath (native->folderText + result.name);
        result.isDirectory = isDirectory;
        result.size = isDirectory ? 0 : (juce::int64) info.st_size;
        // st_mtime is in seconds and Time takes milliseconds: 1000 s becomes 1,000,000 ms.
        result.modified = juce::Time ((juce::int64) info.st_mtime * 1000);
        return true;
    }

    // The handle is closed at the end, and later calls return false because it is null.
    closedir (native->handle);
    native->handle = nullptr;
    return false;
}

#else

// Elsewhere names come from the system as UTF-16 and the framework's iterator is safe to use.
struct ZvFolderReader::Native
{
    explicit Native (const juce::File& folder)
        : iterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles)
    {
    }

    juce::RangedDirectoryIterator iterator;
};

ZvFolderReader::ZvFolderReader (const juce::File& folder) : native (std::make_unique<Native> (folder)) {}

ZvFolderReader::~ZvFolderReader() = default;

bool ZvFolderReader::next (Entry& result)
{
    for (auto& it = native->iterator; it != juce::RangedDirectoryIterator(); ++it)
    {
        const auto& entry = *it;

        // Entries that are neither a folder nor an existing file are skipped.
        if (! entry.isDirectory() && ! entry.getFile().existsAsFile())
            continue;

        result.file = entry.getFile();
        result.name = result.file.getFileName();
        result.isDirectory = entry.isDirectory();
        result.size = entry.isDirectory() ? 0 : entry.getFileSize();
        result.modified = entry.getModificationTime();
        // The return skips the loop's increment, so the iterator is advanced here. Without this,
        // the next call would return the same entry again.
        ++it;
        return true;
    }

    return false;
}

#endif

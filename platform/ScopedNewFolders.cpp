#include "platform/ScopedNewFolders.h"
#include "platform/FileEntry.h"
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    constexpr mode_t newFolderMode = 0777; // the process's umask applies, as for any new folder
}

ScopedNewFolders::~ScopedNewFolders()
{
    // Removing a folder that is not empty fails, and leaves it and every folder above it.
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
        ::rmdir (folder->getFullPathName().toRawUTF8());
}

juce::Result ScopedNewFolders::create (const juce::File& folder)
{
    const auto failure = [] (const juce::File& f, int error)
    {
        return juce::Result::fail ("could not create " + f.getFullPathName() + ": " + juce::String (std::strerror (error)));
    };

    // The folders to make, innermost first: up to the first name that is there. A name the
    // system will not answer for (too long, no permission) is tried too, so that making it
    // says why it cannot be.
    std::vector<juce::File> missing;
    for (auto f = folder; f.getParentDirectory() != f; f = f.getParentDirectory())
    {
        const auto kind = FileEntry::of (f).kind;
        if (kind != FileEntry::Kind::missing && kind != FileEntry::Kind::unknown)
            break;
        missing.push_back (f);
    }

    for (auto f = missing.rbegin(); f != missing.rend(); ++f)
    {
        if (::mkdir (f->getFullPathName().toRawUTF8(), newFolderMode) == 0)
        {
            made.push_back (*f);
            continue;
        }

        // One another program made at the same moment is not ours to remove.
        const auto error = errno;
        if (error != EEXIST || ! f->isDirectory())
            return failure (*f, error);
    }

    // A name that was there already must be a folder.
    return folder.isDirectory() ? juce::Result::ok() : failure (folder, ENOTDIR);
}

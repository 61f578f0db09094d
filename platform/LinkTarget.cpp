#include "platform/LinkTarget.h"
#include "core/Utf8Text.h"
#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    bool isSymbolicLink (const juce::File& file)
    {
        struct stat info;
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
    }

    /** The folder as the system resolves it (links and ".." taken as they lead), so that a
        relative link from it leads where the system would lead it; the folder's own path when
        it cannot be resolved. */
    juce::File physicalFolder (const juce::File& folder)
    {
        const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (folder.getFullPathName().toRawUTF8(), nullptr), &std::free);
        if (resolved == nullptr || ! Utf8Text::isValid (resolved.get()))
            return folder;

        return juce::File (juce::String::fromUTF8 (resolved.get()));
    }
}

juce::File LinkTarget::resolve (const juce::File& file)
{
    auto current = file;

    for (int followed = 0; followed <= maxLinks; ++followed)
    {
        if (! isSymbolicLink (current))
            return current;

        if (followed == maxLinks)
            break;

        char target[PATH_MAX];
        const auto length = ::readlink (current.getFullPathName().toRawUTF8(), target, sizeof (target));
        if (length <= 0 || (size_t) length >= sizeof (target) || ! Utf8Text::isValid (target, (size_t) length))
            return {};

        // Only a leading '/' makes a link's text absolute: the framework would also take "~" so.
        const auto text = juce::String::fromUTF8 (target, (int) length);
        current = juce::File (text.startsWithChar ('/') ? text
                                                        : physicalFolder (current.getParentDirectory()).getFullPathName() + "/" + text);
    }

    return {};
}

#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/** Creates a folder together with the missing folders above it and, when it goes, removes the
    ones it made again unless told to keep them: a save that fails after making folders for its
    file (a name with '/' in it) leaves none of them behind.

    Only folders it made itself are removed, innermost first, and each only while it is empty:
    never one that was there before, one that another program made at the same moment, or one
    that something was put into meanwhile.

    Any thread; one owner. */
class ScopedNewFolders
{
public:
    ScopedNewFolders() = default;

    /** Removes the folders create made, unless keep was called. */
    ~ScopedNewFolders();

    /** Creates `folder` and every missing folder above it; ok when it exists already. On
        failure, the folders made up to then are still this object's to remove. */
    juce::Result create (const juce::File& folder);

    /** The folders made stay. */
    void keep() noexcept { made.clear(); }

private:
    std::vector<juce::File> made; // outermost first

    JUCE_DECLARE_NON_COPYABLE (ScopedNewFolders)
};

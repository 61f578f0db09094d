#pragma once

#include <juce_core/juce_core.h>

/** The file a path finally names when it is a symbolic link, or a chain of them: where a file a
    user keeps elsewhere and links into place (a folder of their own settings files) is written,
    so that the link stays a link.

    Any thread; no state. */
class LinkTarget
{
public:
    /** More links in a row than the system itself follows (a loop among them). */
    static constexpr int maxLinks = 40;

    /** `file` itself when it is no symbolic link (missing files included); otherwise the file its
        chain of links ends at, which need not exist. A relative link is taken from the folder
        the link lies in, as the system takes it. An empty File when the chain is longer than
        maxLinks or a link cannot be read or names no valid UTF-8 path. */
    static juce::File resolve (const juce::File& file);
};

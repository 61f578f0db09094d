#pragma once

#include <juce_core/juce_core.h>

/** Reads files that come from outside (settings, presets) into memory without trusting them:
    only a regular file is read (a FIFO would block the reader, a device might never end), and
    only up to a size bound, checked before reading and again while reading, so a file that
    grows in the meantime is caught too.

    Any thread; no state. */
class BoundedFileReader
{
public:
    /** True for a regular file, links followed: not a directory, FIFO, socket or device. */
    static bool isRegularFile (const juce::File& file);

    enum class Outcome
    {
        ok,
        cannotRead, // missing, not a regular file, or could not be opened or read
        tooLarge    // more than the bound
    };

    /** Reads the whole of `file` into `bytes` when it holds at most `maxBytes`. */
    static Outcome readWhole (const juce::File& file, size_t maxBytes, juce::MemoryBlock& bytes);

    /** Reads the last bytes of `file`, at most `maxTailBytes` of them, into `tail` when the file
        holds at most `maxFileBytes`; `fileBytes` receives its size. */
    static Outcome readTail (const juce::File& file, juce::int64 maxFileBytes, size_t maxTailBytes,
                             juce::MemoryBlock& tail, juce::int64& fileBytes);

    /** Reads at most `maxRangeBytes` bytes of `file` from `position` on into `range` (fewer
        where the file ends, none from past its end) when the file holds at most `maxFileBytes`. */
    static Outcome readRange (const juce::File& file, juce::int64 maxFileBytes, juce::int64 position,
                              size_t maxRangeBytes, juce::MemoryBlock& range);
};

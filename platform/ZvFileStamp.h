#pragma once

#include <juce_core/juce_core.h>

/** What the file system tells about a file or folder without reading it: which one the path
    names (device and inode), its kind and size, and when its contents and its attributes last
    changed. Two stamps of a path that are equal mean that nothing about it changed in between,
    as far as the file system's clock can tell: adding, removing or renaming an entry of a
    folder changes the folder's modification time, writing a file changes its own.

    A file system keeps times in steps (up to two seconds on FAT), so a change made within the
    same step as the moment a stamp was taken can leave the stamp as it was. isSettled says
    whether that moment lay clearly after the last change, so that any later change shows.

    Any thread. */
class ZvFileStamp
{
public:
    /** The coarsest step in which a file system in use keeps times (FAT's). */
    static constexpr juce::int64 coarsestTimeStepNs = 2000000000;

    /** A path that names nothing (or cannot be examined) has a stamp of its own, equal to any
        other such stamp. Links are followed. */
    static ZvFileStamp take (const juce::File& file);

    bool exists() const noexcept { return found; }

    /** True when the last change lay more than coarsestTimeStepNs before the stamp was taken,
        by the system clock; a time in the future never settles. A missing path is settled. */
    bool isSettled() const noexcept;

    /** Compares what the stamp says about the path, not when it was taken. */
    bool operator== (const ZvFileStamp& other) const noexcept;
    bool operator!= (const ZvFileStamp& other) const noexcept { return ! operator== (other); }

private:
    bool found = false;
    juce::uint64 device = 0, inode = 0;
    juce::uint32 mode = 0;
    juce::int64 size = 0;
    juce::int64 modifiedNs = 0, changedNs = 0; // since 1970, by the file system's clock
    juce::int64 takenNs = 0;                    // since 1970, by the system clock
};

/*
 * Reads the system clock, then stats the path once and copies its identity, kind, size and two
 * change times into the stamp. Equality compares every field except that clock reading, and
 * isSettled weighs the last content change against it.
 */
#include "platform/ZvFileStamp.h"
#include <sys/stat.h>
#include <time.h>

namespace
{
    constexpr juce::int64 nsPerSecond = 1000000000;

    juce::int64 nanosecondsOf (const struct timespec& time)
    {
        return (juce::int64) time.tv_sec * nsPerSecond + (juce::int64) time.tv_nsec;
    }
}

ZvFileStamp ZvFileStamp::take (const juce::File& file)
{
    ZvFileStamp stamp;

    // The clock first: a change after this moment carries a time at or after it.
    struct timespec now {};
    clock_gettime (CLOCK_REALTIME, &now);
    stamp.takenNs = nanosecondsOf (now);

    struct stat info {};
    // On an empty path or a failed stat the stamp keeps found false and every compared field at 0,
    // which is why all such stamps are equal.
    if (file.getFullPathName().isEmpty() || stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;

    stamp.found = true;
    stamp.device = (juce::uint64) info.st_dev;
    stamp.inode = (juce::uint64) info.st_ino;
    stamp.mode = (juce::uint32) info.st_mode;
    stamp.size = (juce::int64) info.st_size;
    stamp.modifiedNs = nanosecondsOf (info.st_mtim);
    stamp.changedNs = nanosecondsOf (info.st_ctim);
    return stamp;
}

bool ZvFileStamp::isSettled() const noexcept
{
    // Taken at 10 s and modified at 8.5 s, the test is 8.5 < 8, so it is not settled; a change at
    // 7.9 s is settled.
    return ! found || modifiedNs < takenNs - coarsestTimeStepNs;
}

bool ZvFileStamp::operator== (const ZvFileStamp& other) const noexcept
{
    return found == other.found && device == other.device && inode == other.inode && mode == other.mode
        && size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

#include "platform/ZvVisitedFolders.h"
#include <sys/stat.h>

bool ZvVisitedFolders::enterFirstTime (const juce::File& folder)
{
    // stat follows links, so every path to a folder gives that folder's own device and inode.
    struct stat info {};
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return false;

    return devicesAndInodes.insert ({ (juce::uint64) info.st_dev, (juce::uint64) info.st_ino }).second;
}

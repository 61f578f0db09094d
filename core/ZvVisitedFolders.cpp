#include "core/ZvVisitedFolders.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <sys/stat.h>
#endif

bool ZvVisitedFolders::enterFirstTime (const juce::File& folder)
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // stat follows links, so every path to a folder gives that folder's own device and inode.
    struct stat info {};
    if (stat (folder.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return false;

    return devicesAndInodes.insert ({ (juce::uint64) info.st_dev, (juce::uint64) info.st_ino }).second;
   #else
    if (! folder.isDirectory())
        return false;

    return resolvedPaths.insert (folder.getLinkedTarget().getFullPathName()).second;
   #endif
}

#include "platform/SharedFolderLock.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SharedFolderLock::SharedFolderLock (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return;

    descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;

    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            state = State::held;
            return;
        }

        // A signal that arrived during the call says nothing about the lock: ask again.
        if (errno != EINTR)
            break;
    }

    if (errno == EWOULDBLOCK)
        state = State::busy; // otherwise the file system keeps no such locks

    ::close (descriptor);
    descriptor = -1;
}

SharedFolderLock::~SharedFolderLock()
{
    // Closing the last descriptor of the open folder lets the lock go.
    if (descriptor >= 0)
        ::close (descriptor);
}

#include "platform/SharedFolderLock.h"
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{
    // Between two tries while another holder has the lock: short beside a save, long enough not
    // to keep a core busy.
    constexpr auto retryInterval = std::chrono::milliseconds (2);
}

SharedFolderLock::SharedFolderLock (const juce::File& folder, int maxWaitMs)
{
    if (folder.getFullPathName().isEmpty())
        return;

    descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, maxWaitMs));

    for (;;)
    {
        if (::flock (descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            state = State::held;
            return;
        }

        if (errno == EINTR)
            continue;

        if (errno != EWOULDBLOCK)
            break; // no such locks here

        if (std::chrono::steady_clock::now() >= deadline)
        {
            state = State::busy;
            break;
        }

        std::this_thread::sleep_for (retryInterval);
    }

    ::close (descriptor);
    descriptor = -1;
}

SharedFolderLock::~SharedFolderLock()
{
    // Closing the last descriptor of the open folder lets the lock go.
    if (descriptor >= 0)
        ::close (descriptor);
}

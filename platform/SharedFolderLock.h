#pragma once

#include <juce_core/juce_core.h>

/** An exclusive lock on a folder, shared by every process that takes it through this class: the
    settings file is read, merged and replaced under it, so that two processes saving at the same
    moment never each replace the file with a text that lacks the other's change.

    It is the system's lock on the open folder itself (flock): nothing is created for it, and it
    ends with its descriptor, so a process that crashes while holding it leaves nothing behind
    that could stop a later start. It belongs to the descriptor, not the process, so two holders
    in one process exclude each other as two processes do.

    Why not the framework's InterProcessLock: on Linux it keeps a file of the given name in
    /var/tmp, one for every user of the machine, created with the first user's permissions; for
    any other user opening that file fails, and enter() then reports the lock as held although
    nothing is locked. Its fcntl lock belongs to the process, and closing any other descriptor of
    that file in the process drops it.

    Taking the lock never waits: the settings are saved on the host's UI thread, which must not
    stall while another process (a host stopped in a debugger in the middle of its save) keeps
    the lock. While another holder has it the lock is busy, and the caller tries again later. A
    holder keeps it only while it reads and writes one small file. A folder that cannot be opened,
    or a file system that keeps no such locks, gives no lock: the caller goes on without one, as
    everything did before.

    Any thread; one owner. */
class SharedFolderLock
{
public:
    enum class State
    {
        held,
        busy,       // another holder has it now
        unavailable // the folder could not be opened or its file system keeps no such locks
    };

    /** Takes the lock on `folder` when no other holder has it, without waiting. */
    explicit SharedFolderLock (const juce::File& folder);

    /** Lets the lock go. */
    ~SharedFolderLock();

    State getState() const noexcept { return state; }

private:
    int descriptor = -1;
    State state = State::unavailable;

    JUCE_DECLARE_NON_COPYABLE (SharedFolderLock)
};

#include "platform/ChildProcessRunner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// glibc 2.34 can close every descriptor above the standard ones in the new process, whether or
// not the host marked it close-on-exec; without that, the host's descriptors would reach the
// program.
#if ! (defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34)))
 #error "posix_spawn_file_actions_addclosefrom_np (glibc 2.34) is needed to keep the host's descriptors from a program"
#endif

namespace
{
    constexpr int firstNonStandardDescriptor = STDERR_FILENO + 1;
    constexpr const char* nullDevice = "/dev/null";
    constexpr int collectIntervalMs = 100;
    constexpr size_t readChunkBytes = 4096;

    /** Collects the programs whose runner has gone before they were collected: stopped ones
        take a moment to die, and a program started to outlive its runner may run for long. A
        message-thread timer asks each without waiting until it has ended. Lives until the
        framework shuts down. */
    class OrphanCollector : private juce::Timer,
                            private juce::DeletedAtShutdown
    {
    public:
        OrphanCollector() = default;

        ~OrphanCollector() override
        {
            stopTimer();
            clearSingletonInstance();
        }

        void adopt (pid_t processId)
        {
            // Runners may go on any thread that destroys their owner: the list is locked.
            const juce::ScopedLock lock (listLock);
            processIds.push_back (processId);
            startTimer (collectIntervalMs);
        }

        JUCE_DECLARE_SINGLETON (OrphanCollector, false)

    private:
        void timerCallback() override
        {
            const juce::ScopedLock lock (listLock);

            // 0: still running. The process id, or an error when another part of the host
            // collected it first: gone.
            processIds.erase (std::remove_if (processIds.begin(), processIds.end(),
                                              [] (pid_t id) { return waitpid (id, nullptr, WNOHANG) != 0; }),
                              processIds.end());

            if (processIds.empty())
                stopTimer();
        }

        juce::CriticalSection listLock;
        std::vector<pid_t> processIds;

        JUCE_DECLARE_NON_COPYABLE (OrphanCollector)
    };

    JUCE_IMPLEMENT_SINGLETON (OrphanCollector)

    /** `descriptor` itself when it is above the standard descriptors, else a close-on-exec copy
        above them (the original is closed): in the new process the standard descriptors are
        replaced first, which would replace a pipe end that had one of their numbers (a host
        may run with its standard descriptors closed). -1 when it cannot be copied. */
    int moveAboveStandardDescriptors (int descriptor)
    {
        if (descriptor >= firstNonStandardDescriptor)
            return descriptor;

        const auto moved = fcntl (descriptor, F_DUPFD_CLOEXEC, firstNonStandardDescriptor);
        ::close (descriptor);
        return moved;
    }

    /** A pipe for the program's output: both ends close-on-exec (no other process started
        meanwhile by another thread of the host gets them), the read end non-blocking. */
    bool makeOutputPipe (int ends[2])
    {
        if (pipe2 (ends, O_CLOEXEC) != 0)
            return false;

        ends[0] = moveAboveStandardDescriptors (ends[0]);
        ends[1] = moveAboveStandardDescriptors (ends[1]);

        if (ends[0] >= 0 && ends[1] >= 0 && fcntl (ends[0], F_SETFL, O_NONBLOCK) == 0)
            return true;

        for (int i = 0; i < 2; ++i)
            if (ends[i] >= 0)
                ::close (ends[i]);
        return false;
    }

    /** What posix_spawn does in the new process before the program runs: standard input and
        error on /dev/null, standard output on `outputWriteEnd` (or /dev/null for -1), every
        other descriptor closed; its own process group; no signal blocked and every signal's
        action back to the default (a host may ignore SIGPIPE or block signals in the thread
        that starts the program). */
    class SpawnSetup
    {
    public:
        explicit SpawnSetup (int outputWriteEnd)
        {
            posix_spawn_file_actions_init (&actions);
            posix_spawnattr_init (&attributes);

            sigset_t noSignals, allSignals;
            sigemptyset (&noSignals);
            sigfillset (&allSignals);

            const auto output = outputWriteEnd >= 0
                                  ? posix_spawn_file_actions_adddup2 (&actions, outputWriteEnd, STDOUT_FILENO)
                                  : posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, nullDevice, O_WRONLY, 0);
            constexpr short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
            constexpr pid_t ownProcessGroup = 0;

            valid = posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, nullDevice, O_RDONLY, 0) == 0
                 && output == 0
                 && posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, nullDevice, O_WRONLY, 0) == 0
                 && posix_spawn_file_actions_addclosefrom_np (&actions, firstNonStandardDescriptor) == 0
                 && posix_spawnattr_setflags (&attributes, flags) == 0
                 && posix_spawnattr_setpgroup (&attributes, ownProcessGroup) == 0
                 && posix_spawnattr_setsigmask (&attributes, &noSignals) == 0
                 && posix_spawnattr_setsigdefault (&attributes, &allSignals) == 0;
        }

        ~SpawnSetup()
        {
            posix_spawnattr_destroy (&attributes);
            posix_spawn_file_actions_destroy (&actions);
        }

        /** The new process's id, or 0 when it could not start. */
        pid_t spawn (char* const* argv)
        {
            pid_t processId = 0;
            if (! valid || posix_spawn (&processId, argv[0], &actions, &attributes, argv, environ) != 0)
                return 0;
            return processId;
        }

    private:
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        bool valid = false;

        JUCE_DECLARE_NON_COPYABLE (SpawnSetup)
    };
}

ChildProcessRunner::ChildProcessRunner() = default;

ChildProcessRunner::~ChildProcessRunner()
{
    stop();
}

juce::File ChildProcessRunner::findProgram (const juce::String& name)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        // An empty or relative entry would mean the host's working folder.
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile (name);
        if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

bool ChildProcessRunner::start (const juce::StringArray& arguments, Options newOptions, Callback newOnEnded)
{
    stop();

    if (arguments.isEmpty() || ! juce::File::isAbsolutePath (arguments[0]))
        return false;

    // Everything the new process reads is built here: between its start and the program's,
    // the new process may not allocate (another thread of the host may hold the allocator's
    // lock).
    std::vector<std::string> texts;
    for (const auto& argument : arguments)
        texts.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back (text.data());
    argv.push_back (nullptr);

    int pipeEnds[2] = { -1, -1 };
    if (newOptions.captureOutput && ! makeOutputPipe (pipeEnds))
        return false;

    const auto newProcessId = SpawnSetup (pipeEnds[1]).spawn (argv.data());

    // The program holds its own copy of the write end: the pipe reads as ended once the
    // program (and whatever it started with it) has closed its output.
    if (pipeEnds[1] >= 0)
        ::close (pipeEnds[1]);

    if (newProcessId <= 0)
    {
        if (pipeEnds[0] >= 0)
            ::close (pipeEnds[0]);
        return false;
    }

    processId = (int) newProcessId;
    outputPipe = pipeEnds[0];
    options = newOptions;
    onEnded = std::move (newOnEnded);
    output.reset();
    outputTooLong = false;
    outputEnded = false;
    startTimer (pollIntervalMs);
    return true;
}

void ChildProcessRunner::stop()
{
    stopTimer();
    onEnded = nullptr;
    closeOutput();

    if (processId <= 0)
        return;

    const auto id = (pid_t) processId;
    processId = 0;

    // Collected elsewhere (the host ignores SIGCHLD, or collects its children itself): its id
    // may be another process's by now. Nothing is sent, and there is nothing left to collect.
    if (! isUncollected (id))
        return;

    // Not collected yet, so its id (and its group's) cannot have been given to another
    // process: the signal reaches only the program and what it started in its group, and the
    // program itself should it have left the group. Only where the host collects the program
    // on its own can it end and be collected between the check and the signal, microseconds
    // apart, and the system gives an id out again only after going round all the others.
    if (! options.outliveRunner)
    {
        ::kill (-id, SIGKILL);
        ::kill (id, SIGKILL);
    }

    // Collected now when it is already gone, later when it takes its time.
    if (waitpid (id, nullptr, WNOHANG) == 0)
        if (auto* collector = OrphanCollector::getInstance())
            collector->adopt (id);
}

bool ChildProcessRunner::isUncollected (int id)
{
    // Either way the id is still the program's. WNOWAIT leaves an ended program as it is.
    siginfo_t info {};
    return waitid (P_PID, (id_t) id, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

void ChildProcessRunner::timerCallback()
{
    readOutput();

    // WNOWAIT leaves an ended program uncollected: until the waitpid below, its id cannot be
    // given to another process, so the group it leads can be signalled safely (but for a host
    // that collects the program itself in between, as stop() says).
    siginfo_t info {};
    const auto asked = waitid (P_PID, (id_t) processId, &info, WEXITED | WNOHANG | WNOWAIT);
    if (asked == 0 && info.si_pid == 0)
        return; // still running

    stopTimer();

    // Whatever the program wrote before it ended is in the pipe now; a child of it that still
    // holds the pipe open is not waited for.
    readOutput();

    Ending ending;
    if (asked == 0)
    {
        ending.kind = info.si_code == CLD_EXITED ? Ending::Kind::exited : Ending::Kind::signalled;
        ending.status = info.si_status;

        if (! options.outliveRunner)
            ::kill (-(pid_t) processId, SIGKILL);

        waitpid ((pid_t) processId, nullptr, WNOHANG);
    }

    // Otherwise it has ended, but the host collected it first (it ignores SIGCHLD, or collects
    // its children itself): the status is lost, and the id may be another process's already,
    // so nothing is signalled.
    ending.outputClosed = outputEnded;
    closeOutput();
    processId = 0;

    ending.outputTooLong = outputTooLong;
    if (! outputTooLong)
        ending.output = std::move (output);
    output.reset();

    // Last: the callback may destroy this runner.
    if (auto callback = std::move (onEnded))
        callback (ending);
}

void ChildProcessRunner::readOutput()
{
    char buffer[readChunkBytes];

    while (outputPipe >= 0)
    {
        const auto numRead = ::read (outputPipe, buffer, sizeof (buffer));

        if (numRead > 0)
        {
            // More than any answer: the rest is not read, and a program that goes on writing
            // ends on the closed pipe instead of filling it forever.
            if (output.getSize() + (size_t) numRead > maximumOutputBytes)
            {
                outputTooLong = true;
                closeOutput();
                return;
            }

            output.append (buffer, (size_t) numRead);
            continue;
        }

        if (numRead < 0 && errno == EINTR)
            continue;

        // 0: every writer has closed it. EAGAIN: nothing more for now.
        outputEnded = numRead == 0;
        if (numRead == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            closeOutput();
        return;
    }
}

void ChildProcessRunner::closeOutput()
{
    if (outputPipe >= 0)
        ::close (outputPipe);
    outputPipe = -1;
}

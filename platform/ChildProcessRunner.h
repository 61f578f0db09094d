#pragma once

#include <juce_events/juce_events.h>
#include <functional>

/** The one way the plug-in starts another program (a desktop dialog program, the file browser).
    Message thread.

    The program starts with posix_spawn from an argument list (no shell, no search of the PATH:
    its first entry is the program's absolute path) in a process group of its own. Its standard
    input and error are /dev/null and its standard output a pipe to this runner or /dev/null; no
    other descriptor of the host reaches it, whether or not the host marked it close-on-exec. The
    signals the host blocks or ignores are back to normal in the program.

    A timer polls the program: its output is read from a non-blocking pipe, up to a bound, and
    its end is noticed without waiting. Nothing here waits for the program, so a program that
    hangs, or leaves a child holding its output open, never holds up the message thread. Every
    program started is collected once it has ended (none is left as a zombie), also after its
    runner has gone.

    Unless it is started to outlive its runner, the program and everything it started in its
    process group end when the runner stops it or goes, and once the program itself has ended,
    for as long as the program is the runner's to collect. A host that ignores SIGCHLD, or
    collects its children itself, takes that from it: once the program has ended there, its id
    (and its group's) may already be another process's, so nothing is signalled any more, and
    the ending is reported from the output alone. */
class ChildProcessRunner : private juce::Timer
{
public:
    struct Options
    {
        /** Read the program's standard output (up to maximumOutputBytes); otherwise it goes to
            /dev/null. */
        bool captureOutput = false;
        /** Leave the program and its process group running when the runner goes, as a file
            browser the user asked for must stay open after the plug-in's window has closed. */
        bool outliveRunner = false;
    };

    /** How the program ended, and what it wrote. */
    struct Ending
    {
        enum class Kind
        {
            exited,    // `status` is its exit status
            signalled, // a signal (`status`) ended it
            unknown    // it ended, but the host collected it first: its status is lost
        };

        Kind kind = Kind::unknown;
        int status = 0;
        /** Its standard output, when captured and not longer than maximumOutputBytes. */
        juce::MemoryBlock output;
        /** It wrote more than maximumOutputBytes: `output` holds none of it, and the pipe was
            closed on it. */
        bool outputTooLong = false;
        /** Its output was read to the end: every writer had closed it, so `output` is all it
            wrote. */
        bool outputClosed = false;

        /** True when it exited normally with `exitStatus`. */
        bool exitedWith (int exitStatus) const noexcept { return kind == Kind::exited && status == exitStatus; }
    };

    /** Called on the message thread once the program has ended; the runner may be destroyed
        from inside it. */
    using Callback = std::function<void (const Ending&)>;

    ChildProcessRunner();
    ~ChildProcessRunner() override;

    /** Starts `arguments` (the program's absolute path first). A program this runner still
        runs is stopped first. False when it could not start (no such program, not executable,
        no resources): `onEnded` is then never called. */
    bool start (const juce::StringArray& arguments, Options options, Callback onEnded);

    /** Ends the running program and its process group (unless it was started to outlive the
        runner, when it is left to run) without calling back. Sends nothing once the program
        has been collected elsewhere. */
    void stop();

    /** True from a successful start until the program's end was reported or it was stopped. */
    bool isRunning() const noexcept { return processId > 0; }

    /** The running program's process id (also its process group's), or 0. */
    int getProcessId() const noexcept { return processId; }

    /** The executable file `name` in a folder of the PATH (absolute entries only), or an
        empty File. */
    static juce::File findProgram (const juce::String& name);

    /** The most output read from a program: far more than a path. */
    static constexpr size_t maximumOutputBytes = 65536;

private:
    void timerCallback() override;
    void readOutput();
    void closeOutput();
    /** True while program `id` runs, or has ended and waits to be collected. */
    static bool isUncollected (int id);

    static constexpr int pollIntervalMs = 50;

    int processId = 0;
    int outputPipe = -1;
    Options options;
    Callback onEnded;
    juce::MemoryBlock output;
    bool outputTooLong = false, outputEnded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChildProcessRunner)
};

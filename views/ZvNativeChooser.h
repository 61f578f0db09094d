#pragma once

#include "platform/ChildProcessRunner.h"
#include "views/ZvChooser.h"

/** A chooser shown by the system's dialog program (zenity or kdialog), run through the
    ChildProcessRunner from an argument list, never through a shell. The program lists the
    folders itself; this reads the path it prints. Message thread.

    The host's working folder and environment stay as they are: the starting folder is passed
    as an argument. The program's documented cancel (exit status 1) is a cancel. Only a program
    that exited normally with status 0 answers, and only with one line holding an absolute path
    in valid UTF-8 that fits the request: an existing folder to open a folder, an existing file
    to open a file, a name in an existing folder that is no folder to save. Anything else (a
    program that cannot start, fails, dies by a signal or answers with nothing usable) counts as
    failed, and the chooser offers its own dialog instead. Destroying the chooser ends the
    program and whatever it started.

    A host that ignores SIGCHLD, or collects its children itself, leaves the exit status
    unknown; the output then tells on its own. A program that printed nothing has cancelled,
    and one whose output was read to its end holding a complete line (ending in a line break)
    has answered with that line, as above. */
class ZvNativeChooser : public ZvChooser::Session
{
public:
    /** Starts `program` at once; `onFinished` is called once, when it has ended (at once when
        it could not start). */
    ZvNativeChooser (const juce::File& program, const ZvChooser::Request& request, ZvChooser::SessionCallback onFinished);
    ~ZvNativeChooser() override;

    /** The argument list for `program` (its full path first). */
    static juce::StringArray makeArguments (const juce::File& program, const ZvChooser::Request& request);

    /** The file named by a dialog program's output when it is a usable answer for `mode`, or
        an empty File. */
    static juce::File parseAnswer (const juce::MemoryBlock& output, ZvChooser::Mode mode);

    /** The exit status zenity and kdialog end with when the user cancels. */
    static constexpr int cancelledStatus = 1;


private:
    /** What a program's ending means for the chooser; the answer's file is parsed apart. */
    enum class Verdict
    {
        answered, // the output holds the answer
        cancelled,
        failed
    };

    static Verdict judge (const ChildProcessRunner::Ending& ending);
    void programEnded (const ChildProcessRunner::Ending& ending);
    void finish (ZvChooser::SessionResult::Kind kind, const juce::File& file = {});

    const ZvChooser::Mode mode;
    ZvChooser::SessionCallback onFinished;
    ChildProcessRunner runner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvNativeChooser)
};

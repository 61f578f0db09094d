#pragma once

#include "views/ZvChooserDialog.h"
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <vector>

/** Helpers for tests of the file and folder choosers, with and without a dialog program on the
    system. */
namespace kerfmill::test
{
    /** Sets an environment variable (nullptr removes it) and puts the old value back when it
        goes. */
    class ScopedEnvironmentVariable
    {
    public:
        ScopedEnvironmentVariable (const char* name, const char* value);
        ~ScopedEnvironmentVariable();

    private:
        const std::string name;
        bool hadValue = false;
        std::string oldValue;

        JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
    };

    /** While it lives, PATH names one fresh folder, so no dialog program of the system is
        found; a fake one can be put there. */
    class ScopedDialogPath
    {
    public:
        ScopedDialogPath();

        /** Puts a dialog program named `name` ("zenity" or "kdialog") into the folder: a shell
            script that writes each argument it gets on a line of its own, prints `answer`
            (raw bytes) and exits with `exitCode`. */
        void addFakeProgram (const juce::String& name, const std::string& answer, int exitCode = 0);

        /** Puts a dialog program named `name` into the folder that prints `answer` (raw bytes)
            and then runs `ending`, a line of shell ("exit 2", "kill -KILL $$"). */
        void addProgramThatPrints (const juce::String& name, const std::string& answer, const juce::String& ending);

        /** Puts a program named `name` into the folder that runs `body` as a shell script. */
        void addScript (const juce::String& name, const juce::String& body);

        /** Puts an executable file named `name` holding `text` into the folder. */
        void addExecutable (const juce::String& name, const juce::String& text);

        /** The arguments of the latest run of a fake program (none: empty). */
        juce::StringArray getArguments() const;

        /** Forgets the arguments of earlier runs. */
        void clearArguments() const;

        const juce::File& getFolder() const noexcept { return folder; }

    private:
        juce::File folder;
        ScopedEnvironmentVariable path;
    };

    /** Descriptors that other parts of a host may hold open without close-on-exec while it
        lives: a file, both ends of a pipe and a pair of sockets. Closed when it goes. */
    class InheritableDescriptors
    {
    public:
        InheritableDescriptors();
        ~InheritableDescriptors();

    private:
        std::vector<int> descriptors;

        JUCE_DECLARE_NON_COPYABLE (InheritableDescriptors)
    };

    /** The process id that a stand-in program wrote into `file`, once it is there (the message
        loop runs meanwhile); 0 when none came within `timeoutMs`. */
    int waitForProcessId (const juce::File& file, int timeoutMs = 5000);

    /** True once process `processId` runs /bin/sleep (it has replaced the shell script that
        started as it) and has reached its sleep. Until then the program's own start-up may hold
        descriptors of its own (the locale files it reads), which are not what it was given. */
    bool waitUntilSleeping (int processId);

    /** The descriptors that process `processId` holds open, each with what it names, such as
        "/dev/null" or "pipe:[1234]". */
    std::map<int, juce::String> getOpenDescriptors (int processId);

    /** The same as one line, "0 /dev/null, 1 pipe, 2 /dev/null": pipes without their numbers. */
    juce::String listOpenDescriptors (int processId);

    /** The processes this one started that have ended and wait for it to collect them. */
    std::set<int> getZombieChildren();

    /** While it lives, SIGCHLD is ignored in this process, as some hosts run: the system then
        collects every child as it ends, and nobody can read its exit status. The disposition
        before comes back when it goes. */
    class ScopedIgnoredChildSignal
    {
    public:
        ScopedIgnoredChildSignal();
        ~ScopedIgnoredChildSignal();

    private:
        struct sigaction previous {};

        JUCE_DECLARE_NON_COPYABLE (ScopedIgnoredChildSignal)
    };

    /** True once process `processId` has ended, pumping the message loop meanwhile: gone
        entirely when it is a child of this process (collected, no zombie), gone or waiting for
        its new parent to collect it otherwise. */
    bool waitUntilEnded (int processId, int timeoutMs = 10000);

    /** Creates an empty file whose name is given as raw bytes, as another program could. */
    void createRawFile (const juce::File& folder, const std::string& rawName);

    // Names another program may give files: Latin-1 ("café déjà vu.wav") and an overlong
    // encoding of a zero among 200 letters. The framework's directory iterator writes past the
    // end of a heap buffer on both.
    inline const std::string latin1Name = "caf\xe9 d\xe9j\xe0 vu.wav";
    inline const std::string overlongName = std::string ("\xc0\x80") + std::string (200, 'x') + ".wav";

    /** A folder as a user's Desktop may be: a sample, a sub-folder and files named in other
        encodings. */
    void fillWithHostileNames (const juce::File& folder);

    /** The chooser's own dialog once it is on the desktop, or nullptr after `timeoutMs`. */
    ZvChooserDialog* waitForChooserDialog (int timeoutMs = 5000);

    /** The names the dialog lists once its folder is read ("name/" for a folder). */
    juce::StringArray waitForListedNames (ZvChooserDialog& dialog);

    /** Types `text` into the dialog's name field as key presses, then presses Return. */
    void typeIntoNameField (ZvChooserDialog& dialog, const juce::String& text);

    /** Answers the dialog as a user would: shows the folder of `file`, types its name and
        presses Return; an empty File presses "Cancel". */
    void answerChooserDialog (ZvChooserDialog& dialog, const juce::File& file);
}

/*
 * Supplies the process-level tools for chooser tests. Scoped objects change the environment, PATH
 * and the SIGCHLD disposition, and undo the change when destroyed. Fake dialog programs are
 * written as shell scripts into a temporary folder, and each records its arguments into one shared
 * file that getArguments reads back. Readers of /proc report a process's open descriptors, whether
 * it sleeps or has ended, and which children of this process are zombies. The dialog helpers drive
 * the chooser's own window, pumping the message loop until it appears, finishes listing its folder
 * and takes typed names.
 */
#include "support/ChooserTestHelpers.h"
#include <gtest/gtest.h>
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvFileTreeItem.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kerfmill::test
{
    namespace
    {
        // The one file every fake program writes its arguments into; it sits in the PATH folder
        // beside the scripts.
        constexpr const char* argumentsFileName = "arguments";

        /** Every byte as an octal escape of printf, so that any bytes come out as they are. */
        std::string asPrintfEscapes (const std::string& bytes)
        {
            std::string escaped;
            for (const auto c : bytes)
            {
                char code[8];
                // The double cast turns a negative char into 0 to 255, so each escape has exactly
                // three octal digits.
                std::snprintf (code, sizeof (code), "\\%03o", (unsigned int) (unsigned char) c);
                escaped += code;
            }
            return escaped;
        }
    }

    ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* n, const char* value) : name (n)
    {
        // The old value is copied into a std::string before setenv runs, because the pointer
        // getenv returns may no longer be valid after the environment changes.
        if (const char* old = std::getenv (n))
        {
            hadValue = true;
            oldValue = old;
        }

        if (value != nullptr)
            setenv (n, value, 1);
        else
            unsetenv (n);
    }

    ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
    {
        // Restores the state from before construction: if the variable was absent then, it is
        // removed rather than set to empty.
        if (hadValue)
            setenv (name.c_str(), oldValue.c_str(), 1);
        else
            unsetenv (name.c_str());
    }

    //==============================================================================
    ScopedDialogPath::ScopedDialogPath()
        : folder (makeTempFolder ("dialog-programs")),
          path ("PATH", folder.getFullPathName().toRawUTF8())
    {
    }

    void ScopedDialogPath::addFakeProgram (const juce::String& name, const std::string& answer, int exitCode)
    {
        addProgramThatPrints (name, answer, "exit " + juce::String (exitCode));
    }

    void ScopedDialogPath::addProgramThatPrints (const juce::String& name, const std::string& answer, const juce::String& ending)
    {
        // Shell built-ins only: the PATH names no other program.
        const auto arguments = folder.getChildFile (argumentsFileName).getFullPathName();
        // The leading ": >" empties the arguments file on every run, so the file only ever holds
        // the latest run's arguments, one per line. Anything after the answer's printf, such as an
        // exit or kill line, runs last.
        addScript (name, ": > '" + arguments + "'\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + arguments + "'; done\n"
                         "printf '" + juce::String (asPrintfEscapes (answer)) + "'\n"
                         + ending + "\n");
    }

    void ScopedDialogPath::addScript (const juce::String& name, const juce::String& body)
    {
        addExecutable (name, "#!/bin/sh\n" + body);
    }

    void ScopedDialogPath::addExecutable (const juce::String& name, const juce::String& text)
    {
        const auto program = folder.getChildFile (name);
        // replaceWithText is given no Unicode header bytes, so "#!" stays the file's first bytes.
        // Either ASSERT returns from this void function on failure.
        ASSERT_TRUE (program.replaceWithText (text, false, false, "\n"));
        ASSERT_TRUE (program.setExecutePermission (true));
    }

    juce::StringArray ScopedDialogPath::getArguments() const
    {
        juce::StringArray lines;
        folder.getChildFile (argumentsFileName).readLines (lines);
        // Drops blank lines, including any argument that was itself an empty string.
        lines.removeEmptyStrings();
        return lines;
    }

    void ScopedDialogPath::clearArguments() const
    {
        // After this, and before any program has run, the file is missing and getArguments returns
        // an empty list.
        folder.getChildFile (argumentsFileName).deleteFile();
    }

    InheritableDescriptors::InheritableDescriptors()
    {
        // Plain open, pipe and socketpair: none of them marks its descriptors close-on-exec.
        descriptors.push_back (::open (getTestHome().getFullPathName().toRawUTF8(), O_RDONLY));

        int ends[2] = { -1, -1 };
        // Each call that succeeds adds two descriptors. Together with the open above that makes
        // five, which the EXPECT below checks.
        if (::pipe (ends) == 0)
            descriptors.insert (descriptors.end(), { ends[0], ends[1] });
        if (::socketpair (AF_UNIX, SOCK_STREAM, 0, ends) == 0)
            descriptors.insert (descriptors.end(), { ends[0], ends[1] });

        EXPECT_EQ (descriptors.size(), 5u);
        for (const auto d : descriptors)
            EXPECT_EQ (::fcntl (d, F_GETFD) & FD_CLOEXEC, 0) << d;
    }

    InheritableDescriptors::~InheritableDescriptors()
    {
        // A failed open stored -1, which is skipped here.
        for (const auto d : descriptors)
            if (d >= 0)
                ::close (d);
    }

    int waitForProcessId (const juce::File& file, int timeoutMs)
    {
        int processId = 0;
        // The predicate keeps waiting while the file is missing, empty or half-written, because
        // getIntValue gives 0 for those. trim removes a trailing newline before parsing.
        pumpUntil ([&] { return (processId = file.loadFileAsString().trim().getIntValue()) > 0; }, timeoutMs);
        return processId;
    }

    bool waitUntilSleeping (int processId)
    {
        // canonical resolves links such as /bin pointing to /usr/bin, because the process's exe
        // link names the resolved file.
        const auto sleepProgram = std::filesystem::canonical ("/bin/sleep");
        const auto processFolder = "/proc/" + std::to_string (processId);

        // The first field of the syscall file is the number of the call the process waits in;
        // the C library's sleep functions all wait in clock_nanosleep.
        const auto isInSleepCall = [&processFolder]
        {
            std::ifstream syscallFile (processFolder + "/syscall");
            long number = -1;
            return (syscallFile >> number) && number == SYS_clock_nanosleep;
        };

        return pumpUntil ([&]
        {
            std::error_code error;
            // Matching the exe link alone is not enough: right after exec, sleep is still starting
            // up, so it must also be waiting in its sleep call.
            return std::filesystem::read_symlink (processFolder + "/exe", error) == sleepProgram && isInSleepCall();
        });
    }

    std::map<int, juce::String> getOpenDescriptors (int processId)
    {
        std::map<int, juce::String> open;
        std::error_code error;
        const std::filesystem::path folder ("/proc/" + std::to_string (processId) + "/fd");

        // An unreadable or missing fd folder, for example after the process has ended, sets the
        // error and yields an empty map.
        for (const auto& entry : std::filesystem::directory_iterator (folder, error))
            open[std::stoi (entry.path().filename().string())] = std::filesystem::read_symlink (entry.path(), error).string();

        return open;
    }

    juce::String listOpenDescriptors (int processId)
    {
        juce::StringArray listed;
        for (const auto& [number, target] : getOpenDescriptors (processId))
            listed.add (juce::String (number) + " " + (target.startsWith ("pipe:") ? juce::String ("pipe") : target));
        return listed.joinIntoString (", ");
    }

    std::set<int> getZombieChildren()
    {
        std::set<int> zombies;
        std::error_code error;

        for (const auto& entry : std::filesystem::directory_iterator ("/proc", error))
        {
            const auto name = entry.path().filename().string();
            // Skips /proc entries that are not processes, such as "self" or "meminfo".
            if (name.find_first_not_of ("0123456789") != std::string::npos)
                continue;

            // "pid (name) state parent ...": the name may hold blanks and parentheses.
            std::ifstream stat (entry.path() / "stat");
            std::string line;
            std::getline (stat, line);
            // The last ") " ends the name field. For "12 (a) b) Z 34 ...", rfind lands before "Z",
            // so the state is Z and the parent is 34.
            const auto nameEnd = line.rfind (") ");
            if (nameEnd == std::string::npos)
                continue;

            char state = 0;
            int parent = 0;
            std::istringstream (line.substr (nameEnd + 2)) >> state >> parent;
            // Only zombies whose parent is this test process count; zombies of other processes are
            // ignored.
            if (state == 'Z' && parent == (int) ::getpid())
                zombies.insert (std::stoi (name));
        }

        return zombies;
    }

    ScopedIgnoredChildSignal::ScopedIgnoredChildSignal()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset (&ignore.sa_mask);
        // The old disposition is saved into previous so that the destructor can put it back.
        EXPECT_EQ (::sigaction (SIGCHLD, &ignore, &previous), 0);
    }

    ScopedIgnoredChildSignal::~ScopedIgnoredChildSignal()
    {
        ::sigaction (SIGCHLD, &previous, nullptr);
    }

    bool waitUntilEnded (int processId, int timeoutMs)
    {
        const auto ended = [processId]
        {
            errno = 0;
            // ESRCH means no such process remains. A failure for any other reason falls through to
            // the stat check below.
            if (::kill (processId, 0) != 0 && errno == ESRCH)
                return true;

            // "pid (name) state parent ...": a zombie whose parent is another process waits for
            // that parent; one of this process is left for this process to collect.
            std::ifstream stat ("/proc/" + std::to_string (processId) + "/stat");
            std::string line;
            std::getline (stat, line);
            const auto nameEnd = line.rfind (") ");
            if (nameEnd == std::string::npos)
                return false;

            char state = 0;
            int parent = 0;
            std::istringstream (line.substr (nameEnd + 2)) >> state >> parent;
            // A zombie of this process counts as not ended, because this process still has to
            // collect it.
            return state == 'Z' && parent != (int) ::getpid();
        };

        return pumpUntil (ended, timeoutMs);
    }

    void createRawFile (const juce::File& folder, const std::string& rawName)
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + rawName;
        // Raw open is used so the name's bytes reach the file system unchanged, with no conversion
        // through juce::String. Without O_TRUNC, an existing file is left as it is.
        const auto fd = ::open (path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (fd, 0) << path;
        ::close (fd);
    }

    void fillWithHostileNames (const juce::File& folder)
    {
        folder.createDirectory();
        // The sample is one channel of 4410 samples at 44100 Hz, a tenth of a second. Each value
        // is (i % 100) / 200; index 150 gives 0.25, so values stay between 0 and 0.495.
        writeWav (folder.getChildFile ("beat.wav"), 44100.0, 1, 4410, [] (int, int i) { return (float) (i % 100) / 200.0f; });
        folder.getChildFile ("Kit").createDirectory();
        createRawFile (folder, latin1Name);
        createRawFile (folder, overlongName);
    }

    //==============================================================================
    ZvChooserDialog* waitForChooserDialog (int timeoutMs)
    {
        ZvChooserDialog* dialog = nullptr;
        pumpUntil ([&] { return (dialog = findOnDesktop<ZvChooserDialog>()) != nullptr && dialog->isVisible(); }, timeoutMs);
        // Checked again after the wait, because on timeout the last dialog found may still be
        // hidden.
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }

    juce::StringArray waitForListedNames (ZvChooserDialog& dialog)
    {
        auto& list = dialog.getList();
        // Rows are only read once the root has finished loading, with a 20-second limit.
        pumpUntil ([&] { return ! list.isRootLoading(); }, 20000);

        juce::StringArray names;
        for (int i = 0; i < list.getNumRowsInTree(); ++i)
            if (auto* item = dynamic_cast<ZvFileTreeItem*> (list.getItemOnRow (i)))
                names.add (item->file.getFileName() + (item->mightContainSubItems() ? "/" : ""));
        return names;
    }

    void typeIntoNameField (ZvChooserDialog& dialog, const juce::String& text)
    {
        auto& field = dialog.getNameField();
        for (const auto c : text)
            field.keyPressed (juce::KeyPress ((int) c, {}, c));

        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    void answerChooserDialog (ZvChooserDialog& dialog, const juce::File& file)
    {
        // A default-constructed File means "cancel".
        if (file == juce::File())
        {
            clickButton (dialog.getCancelButton());
            return;
        }

        dialog.showFolder (file.getParentDirectory());
        // Clears the field without a change message, so the typed name does not get appended to
        // earlier text.
        dialog.getNameField().setText ({}, false);
        typeIntoNameField (dialog, file.getFileName());
    }
}

#pragma once

#include "platform/ChildProcessRunner.h"
#include <functional>

/** Shows a folder in the system's file browser: starts `xdg-open` with the folder's absolute
    path as its one argument (an argument list, no shell, so no character of the path can
    change what runs), and only for a folder that exists.

    The launcher can be replaced, so tests see the arguments without opening anything. The
    default launcher finds the program on the PATH and starts it through the ChildProcessRunner,
    so no descriptor of the host reaches the file browser, which may stay open for long. The
    browser outlives the opener and the plug-in; each program started is collected once it
    ends, so none is left behind as a zombie.

    Message thread. */
class ZvFolderOpener
{
public:
    /** Starts a program: the first argument is the program, the rest its arguments. True when
        it was started. */
    using Launcher = std::function<bool (const juce::StringArray& arguments)>;

    enum class Outcome
    {
        nothingToOpen, // no folder given
        opened,
        notFound,      // not an absolute path of an existing folder
        launchFailed
    };

    static constexpr const char* fileBrowserCommand = "xdg-open";

    /** An opener that starts the system's file browser. */
    ZvFolderOpener();

    /** An opener that hands its arguments to `launcher` instead. */
    explicit ZvFolderOpener (Launcher launcher);

    ~ZvFolderOpener();

    /** Hands later launches to `launcher` instead (processes already started stay watched). */
    void setLauncher (Launcher newLauncher) { launcher = std::move (newLauncher); }

    /** Opens `folderPath` (the preset folder's text): nothing for an empty text; notFound for
        anything that is not an absolute path of an existing folder. */
    Outcome open (const juce::String& folderPath);

    /** Processes started by the default launcher that have not been seen to end yet. */
    int getNumRunningProcesses() const noexcept { return (int) running.size(); }

private:
    bool startProcess (const juce::StringArray& arguments);
    void processEnded (const ChildProcessRunner* runner);

    Launcher launcher;
    std::vector<std::unique_ptr<ChildProcessRunner>> running;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFolderOpener)
};

#pragma once

#include "platform/DesktopLauncher.h"
#include <functional>

/** Shows a folder in the system's file browser: starts `xdg-open` with the folder's absolute
    path as its one argument, and only for a folder that exists.

    The launcher can be replaced, so tests see the arguments without opening anything. The
    default launcher is a DesktopLauncher: the browser gets no descriptor of the host, outlives
    the opener and the plug-in, and is collected once it ends.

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

    static constexpr const char* fileBrowserCommand = DesktopLauncher::openCommand;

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

private:
    DesktopLauncher desktop;
    Launcher launcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvFolderOpener)
};

#pragma once

#include "platform/ChildProcessRunner.h"
#include <memory>
#include <vector>

/** Starts the desktop's programs that the user asks for and that outlive the window: the file
    browser for a folder, the web browser for an address. Each goes through the
    ChildProcessRunner from an argument list (no shell, so no character of the argument can
    change what runs), gets no descriptor of the host but standard input, output and error on
    /dev/null, and is collected once it ends, so none is left behind as a zombie.

    Message thread. */
class DesktopLauncher
{
public:
    /** The desktop's opener of folders and addresses, found on the PATH. */
    static constexpr const char* openCommand = "xdg-open";

    DesktopLauncher();

    /** Programs still running are left to run: their runners hand them on to be collected when
        they end. */
    ~DesktopLauncher();

    /** Starts `arguments`: a program's name, looked up on the PATH, then its arguments. True
        when it started. */
    bool launch (const juce::StringArray& arguments);

    /** Starts openCommand with `target` (a folder's path, a web address) as its one argument. */
    bool open (const juce::String& target) { return launch ({ openCommand, target }); }

private:
    void processEnded (const ChildProcessRunner* runner);

    std::vector<std::unique_ptr<ChildProcessRunner>> running;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DesktopLauncher)
};

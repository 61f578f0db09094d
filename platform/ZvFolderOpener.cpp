#include "platform/ZvFolderOpener.h"

ZvFolderOpener::ZvFolderOpener()
    : launcher ([this] (const juce::StringArray& arguments) { return startProcess (arguments); })
{
}

ZvFolderOpener::ZvFolderOpener (Launcher customLauncher) : launcher (std::move (customLauncher)) {}

// Programs still running are left to run: the runners hand them on to be collected when they end.
ZvFolderOpener::~ZvFolderOpener() = default;

ZvFolderOpener::Outcome ZvFolderOpener::open (const juce::String& folderPath)
{
    if (folderPath.isEmpty())
        return Outcome::nothingToOpen;

    // A relative path would be resolved against whatever the host's working folder is.
    if (! juce::File::isAbsolutePath (folderPath) || ! juce::File (folderPath).isDirectory())
        return Outcome::notFound;

    const juce::StringArray arguments { fileBrowserCommand, juce::File (folderPath).getFullPathName() };
    return launcher (arguments) ? Outcome::opened : Outcome::launchFailed;
}

bool ZvFolderOpener::startProcess (const juce::StringArray& arguments)
{
    const auto program = ChildProcessRunner::findProgram (arguments[0]);
    if (program == juce::File())
        return false;

    auto withPath = arguments;
    withPath.set (0, program.getFullPathName());

    // No output is read: the browser's output goes nowhere and nothing waits on it. The browser
    // the user asked for stays open when the window closes.
    ChildProcessRunner::Options options;
    options.outliveRunner = true;

    auto runner = std::make_unique<ChildProcessRunner>();
    auto* started = runner.get();
    const auto ended = [this, started] (const ChildProcessRunner::Ending&) { processEnded (started); };
    if (! runner->start (withPath, options, ended))
        return false;

    running.push_back (std::move (runner));
    return true;
}

void ZvFolderOpener::processEnded (const ChildProcessRunner* runner)
{
    // The runner has collected the program; it may go from inside its callback.
    const auto isThisOne = [runner] (const auto& r) { return r.get() == runner; };
    running.erase (std::remove_if (running.begin(), running.end(), isThisOne), running.end());
}

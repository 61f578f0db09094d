#include "core/ZvFolderOpener.h"

ZvFolderOpener::ZvFolderOpener()
    : launcher ([this] (const juce::StringArray& arguments) { return startProcess (arguments); })
{
}

ZvFolderOpener::ZvFolderOpener (Launcher customLauncher) : launcher (std::move (customLauncher)) {}

ZvFolderOpener::~ZvFolderOpener()
{
    stopTimer();
    // Asking each once more collects those that ended meanwhile; the rest are left to run (a
    // ChildProcess does not stop its process when it goes).
    timerCallback();
}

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
    auto process = std::make_unique<juce::ChildProcess>();

    // No output pipes: the browser's output goes nowhere and nothing waits on it.
    if (! process->start (arguments, 0))
        return false;

    running.push_back (std::move (process));
    startTimer (reapIntervalMs);
    return true;
}

void ZvFolderOpener::timerCallback()
{
    // isRunning collects a process that has ended, so it leaves no zombie.
    running.erase (std::remove_if (running.begin(), running.end(), [] (const auto& p) { return ! p->isRunning(); }),
                   running.end());

    if (running.empty())
        stopTimer();
}

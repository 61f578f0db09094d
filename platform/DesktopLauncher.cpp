#include "platform/DesktopLauncher.h"

DesktopLauncher::DesktopLauncher() = default;

DesktopLauncher::~DesktopLauncher() = default;

bool DesktopLauncher::launch (const juce::StringArray& arguments)
{
    const auto program = ChildProcessRunner::findProgram (arguments[0]);
    if (program == juce::File())
        return false;

    auto withPath = arguments;
    withPath.set (0, program.getFullPathName());

    // No output is read: the program's output goes nowhere and nothing waits on it. What the
    // user asked for stays open when the window closes.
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

void DesktopLauncher::processEnded (const ChildProcessRunner* runner)
{
    // The runner has collected the program; it may go from inside its callback.
    const auto isThisOne = [runner] (const auto& r) { return r.get() == runner; };
    running.erase (std::remove_if (running.begin(), running.end(), isThisOne), running.end());
}

#include "views/ZvChooser.h"
#include "core/ChildProcessRunner.h"
#include "views/ZvChooserDialog.h"
#include "views/ZvNativeChooser.h"

ZvChooser::ZvChooser() = default;

ZvChooser::~ZvChooser()
{
    close();
}

juce::File ZvChooser::findDialogProgram()
{
    const auto zenity = ChildProcessRunner::findProgram (zenityProgram);
    const auto isKdeSession = juce::SystemStats::getEnvironmentVariable ("KDE_FULL_SESSION", {}).equalsIgnoreCase ("true");

    if (isKdeSession || zenity == juce::File())
        if (const auto kdialog = ChildProcessRunner::findProgram (kdialogProgram); kdialog != juce::File())
            return kdialog;

    return zenity;
}

juce::File ZvChooser::findExistingFolder (const juce::File& folder)
{
    for (auto f = folder; f != juce::File(); f = f.getParentDirectory())
    {
        if (f.isDirectory())
            return f;

        if (f.getParentDirectory() == f)
            break;
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void ZvChooser::launch (const Request& newRequest, Callback newCallback)
{
    close();

    callback = std::move (newCallback);
    request = newRequest;
    centreAround = newRequest.centreAround;
    request.centreAround = nullptr; // it may go before this chooser: held as a safe pointer

    if (const auto program = findDialogProgram(); program != juce::File())
        session = std::make_unique<ZvNativeChooser> (program, newRequest, makeSessionCallback());
    else
        session = std::make_unique<ZvChooserDialog> (newRequest, makeSessionCallback());
}

ZvChooser::SessionCallback ZvChooser::makeSessionCallback()
{
    const auto number = ++sessionCount;

    // Each kind calls this from inside its own event handling: the answer waits until that has
    // returned, and is dropped when this chooser has gone or moved on meanwhile.
    return [weakThis = juce::WeakReference<ZvChooser> (this), number] (const SessionResult& result)
    {
        juce::MessageManager::callAsync ([weakThis, number, result]
        {
            if (auto* chooser = weakThis.get())
                chooser->sessionFinished (number, result);
        });
    };
}

void ZvChooser::close()
{
    ++sessionCount;
    session.reset();
    callback = nullptr;
}

void ZvChooser::sessionFinished (int number, const SessionResult& result)
{
    if (number != sessionCount || session == nullptr)
        return;

    if (result.kind == SessionResult::Kind::failed)
    {
        // The program is gone; the user still wants to choose.
        auto dialogRequest = request;
        dialogRequest.centreAround = centreAround.getComponent();
        session = std::make_unique<ZvChooserDialog> (dialogRequest, makeSessionCallback());
        return;
    }

    answer (result.kind == SessionResult::Kind::answered ? result.file : juce::File());
}

void ZvChooser::answer (const juce::File& result)
{
    // Closed before the answer goes out: the answer may launch the next chooser.
    auto done = std::move (callback);
    close();

    if (done != nullptr)
        done (result);
}

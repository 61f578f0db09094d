#include "views/ZvChooser.h"
#include "platform/ChildProcessRunner.h"
#include "views/ZvChooserDialog.h"
#include "views/ZvNativeChooser.h"

namespace
{
    constexpr const char* replaceTitle = "File already exists";
    constexpr const char* replaceButton = "Replace";
    constexpr const char* keepButton = "Cancel";
    constexpr int replaceAnswer = 1; // the question's first button
}

juce::File ZvChooser::Request::getFileWrittenFor (const juce::File& chosen) const
{
    return fileWrittenFor != nullptr ? fileWrittenFor (chosen) : chosen;
}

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

std::unique_ptr<juce::AlertWindow> ZvChooser::createOverwriteQuestion (const juce::File& file,
                                                                      juce::Component* associatedComponent)
{
    const auto message = "There is already a file called \"" + file.getFileName() + "\".\n\nDo you want to replace it?";
    auto& lookAndFeel = associatedComponent != nullptr ? associatedComponent->getLookAndFeel()
                                                       : juce::LookAndFeel::getDefaultLookAndFeel();

    constexpr int numButtons = 2;
    std::unique_ptr<juce::AlertWindow> question (
        lookAndFeel.createAlertWindow (replaceTitle, message, replaceButton, keepButton, {},
                                       juce::MessageBoxIconType::WarningIcon, numButtons, associatedComponent));
    // Read out by screen readers, which see no other trace of the message.
    question->setDescription (message);
    return question;
}

void ZvChooser::launch (const Request& newRequest, Callback newCallback)
{
    close();

    callback = std::move (newCallback);
    request = newRequest;
    // They may go before this chooser: held as safe pointers.
    centreAround = newRequest.centreAround;
    focusReturnsTo = newRequest.focusReturnsTo;
    request.centreAround = nullptr;
    request.focusReturnsTo = nullptr;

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
    overwriteQuestion.reset();
    session.reset();
    callback = nullptr;
}

void ZvChooser::sessionFinished (int number, const SessionResult& result)
{
    if (number != sessionCount || session == nullptr)
        return;

    const auto fromProgram = dynamic_cast<ZvNativeChooser*> (session.get()) != nullptr;

    if (result.kind == SessionResult::Kind::failed)
    {
        // The program is gone; the user still wants to choose.
        auto dialogRequest = request;
        dialogRequest.centreAround = centreAround.getComponent();
        dialogRequest.focusReturnsTo = focusReturnsTo.getComponent();
        session = std::make_unique<ZvChooserDialog> (dialogRequest, makeSessionCallback());
        return;
    }

    if (result.kind == SessionResult::Kind::answered && fromProgram && request.mode == Mode::saveFile
        && request.warnAboutOverwriting)
    {
        // The program can only ask about the name it was given, not about the file its owner
        // writes for it: the question is asked here, as our own dialog asks it.
        if (const auto written = request.getFileWrittenFor (result.file); written.exists())
        {
            session.reset();
            askBeforeReplacing (result.file, written);
            return;
        }
    }

    answer (result.kind == SessionResult::Kind::answered ? result.file : juce::File());
}

void ZvChooser::askBeforeReplacing (const juce::File& chosen, const juce::File& written)
{
    const auto number = ++sessionCount;
    overwriteQuestion = createOverwriteQuestion (written, centreAround.getComponent());

    // The question is this chooser's: closing the chooser deletes it, and its answer is then
    // dropped.
    auto answered = [weakThis = juce::WeakReference<ZvChooser> (this), number, chosen] (int result)
    {
        auto* chooser = weakThis.get();
        if (chooser == nullptr || number != chooser->sessionCount || chooser->overwriteQuestion == nullptr)
            return;

        chooser->answer (result == replaceAnswer ? chosen : juce::File());
    };

    overwriteQuestion->enterModalState (true, juce::ModalCallbackFunction::create (std::move (answered)), false);
}

void ZvChooser::answer (const juce::File& result)
{
    // Closed before the answer goes out: the answer may launch the next chooser.
    auto done = std::move (callback);
    close();

    if (done != nullptr)
        done (result);
}

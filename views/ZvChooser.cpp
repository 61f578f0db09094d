#include "views/ZvChooser.h"
#include "views/ZvChooserDialog.h"
#include "views/ZvNativeChooser.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <unistd.h>
#endif

namespace
{
    juce::File findOnPath (const juce::String& program)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

        for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
        {
            // An empty or relative entry would mean the host's working folder.
            if (! juce::File::isAbsolutePath (folder))
                continue;

            const auto candidate = juce::File (folder).getChildFile (program);
            if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        }
       #else
        juce::ignoreUnused (program);
       #endif

        return {};
    }
}

ZvChooser::ZvChooser() = default;

ZvChooser::~ZvChooser()
{
    close();
}

juce::File ZvChooser::findDialogProgram()
{
    const auto zenity = findOnPath (zenityProgram);
    const auto isKdeSession = juce::SystemStats::getEnvironmentVariable ("KDE_FULL_SESSION", {}).equalsIgnoreCase ("true");

    if (isKdeSession || zenity == juce::File())
        if (const auto kdialog = findOnPath (kdialogProgram); kdialog != juce::File())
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

void ZvChooser::launch (const Request& request, Callback newCallback)
{
    close();

    callback = std::move (newCallback);
    const auto number = ++sessionCount;

    // Each kind calls this from inside its own event handling: the answer waits until that has
    // returned, and is dropped when this chooser has gone or moved on meanwhile.
    auto finished = [weakThis = juce::WeakReference<ZvChooser> (this), number] (const juce::File& result)
    {
        juce::MessageManager::callAsync ([weakThis, number, result]
        {
            if (auto* chooser = weakThis.get())
                chooser->sessionFinished (number, result);
        });
    };

    if (const auto program = findDialogProgram(); program != juce::File())
        session = std::make_unique<ZvNativeChooser> (program, request, std::move (finished));
    else
        session = std::make_unique<ZvChooserDialog> (request, std::move (finished));
}

void ZvChooser::close()
{
    ++sessionCount;
    session.reset();
    callback = nullptr;
}

void ZvChooser::sessionFinished (int number, const juce::File& result)
{
    if (number != sessionCount || session == nullptr)
        return;

    // Closed before the answer goes out: the answer may launch the next chooser.
    auto answer = std::move (callback);
    close();

    if (answer != nullptr)
        answer (result);
}

/*
 * Checks that the text names an existing absolute folder, then hands the browser command and the
 * folder's full path to the launcher. By default the launcher is the member DesktopLauncher.
 */
#include "platform/ZvFolderOpener.h"

ZvFolderOpener::ZvFolderOpener()
    : launcher ([this] (const juce::StringArray& arguments) { return desktop.launch (arguments); })
{
}

ZvFolderOpener::ZvFolderOpener (Launcher customLauncher) : launcher (std::move (customLauncher)) {}

ZvFolderOpener::~ZvFolderOpener() = default;

ZvFolderOpener::Outcome ZvFolderOpener::open (const juce::String& folderPath)
{
    if (folderPath.isEmpty())
        return Outcome::nothingToOpen;

    // A relative path would be resolved against whatever the host's working folder is.
    if (! juce::File::isAbsolutePath (folderPath) || ! juce::File (folderPath).isDirectory())
        return Outcome::notFound;

    const juce::StringArray arguments { fileBrowserCommand, juce::File (folderPath).getFullPathName() };
    // The result only tells whether the program started, not whether the folder was shown.
    return launcher (arguments) ? Outcome::opened : Outcome::launchFailed;
}

#pragma once

#include <juce_core/juce_core.h>

/** The one place that asks the operating system for per-user folders. On Linux it follows the
    XDG base directories; elsewhere it keeps the system's application-data folders. */
namespace PlatformPaths
{
    /** Folder holding the settings file ("Kerfmill free.ini"). */
    juce::File getSettingsFolder();

    /** The folder that preset folders of this maker's products live under, for example
        ".../Audio/Presets/Zarvello". */
    juce::File getPresetRoot();

    /** Default preset folder of a product of this maker ("Kerfmill_free", "Brindle", ...). */
    juce::File getDefaultPresetFolder (const juce::String& productFolderName);
}

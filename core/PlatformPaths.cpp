/*
 * Picks the per-user settings folder and the preset root for each platform, each ending in the
 * maker's folder. On Linux and BSD, xdgFolder takes the XDG variable when it holds an absolute
 * path and otherwise uses the standard fallback below the home folder. Elsewhere, settings go to
 * the user's application-data folder, and presets go under the system-wide common application-data
 * folder. getDefaultPresetFolder only appends a product folder to the preset root.
 */
#include "core/PlatformPaths.h"

namespace
{
    constexpr const char* makerFolder = "Zarvello";

   #if JUCE_LINUX || JUCE_BSD
    // An unset or empty variable gives an empty string, which also falls through to the
    // home-relative fallback.
    juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        // XDG base directories must be absolute; a relative value is ignored.
        if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
            return juce::File (value);

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
    }
   #endif
}

juce::File PlatformPaths::getSettingsFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    return xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile (makerFolder);
   #elif JUCE_MAC
    return juce::File ("~/Library/Application Support").getChildFile (makerFolder);
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile (makerFolder);
   #endif
}

juce::File PlatformPaths::getPresetRoot()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto base = xdgFolder ("XDG_DATA_HOME", ".local/share");
   #else
    const auto base = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
   #endif
    // For example, with XDG_DATA_HOME unset this gives "~/.local/share/Audio/Presets/" followed by
    // the maker folder.
    return base.getChildFile ("Audio").getChildFile ("Presets").getChildFile (makerFolder);
}

juce::File PlatformPaths::getDefaultPresetFolder (const juce::String& productFolderName)
{
    return getPresetRoot().getChildFile (productFolderName);
}

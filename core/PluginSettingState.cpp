#include "core/PluginSettingState.h"
#include "core/NumberText.h"
#include "core/PlatformPaths.h"
#include "core/PluginStateXml.h"
#include <cmath>

namespace
{
    constexpr const char* pluginName = "Kerfmill free";
    constexpr const char* productPresetFolder = "Kerfmill_free";
    constexpr const char* brindlePresetFolder = "Brindle";
    constexpr const char* lathworkPresetFolder = "Lathwork";

    namespace Keys
    {
        constexpr const char* presetLocation = "presetLocation";
        constexpr const char* presetLocationBrindle = "presetLocation_brindle";
        constexpr const char* presetLocationLathwork = "presetLocation_lathwork";
        constexpr const char* lastSamplePath = "lastSamplePath";
        constexpr const char* openGL = "openglonoff";
        constexpr const char* windowWidth = "window_width";
        constexpr const char* windowHeight = "window_height";
        constexpr const char* scaleFactor = "window_scalefactor";
        constexpr const char* cornerResizer = "resize_rightcorner";
    }

    float clampScale (double value)
    {
        // A factor that is not a number (a hand-edited file) counts as missing.
        if (! std::isfinite (value))
            return 1.0f;

        return (float) juce::jlimit ((double) PluginSettingState::minScaleFactor,
                                     (double) PluginSettingState::maxScaleFactor,
                                     value);
    }
}

PluginSettingState::PluginSettingState()
    : currentPresetName (PluginStateXml::defaultPresetName),
      presetLocationBrindle (PlatformPaths::getDefaultPresetFolder (brindlePresetFolder).getFullPathName()),
      presetLocationLathwork (PlatformPaths::getDefaultPresetFolder (lathworkPresetFolder).getFullPathName())
{
    prepare();
    presetLocation = getDefaultPresetLocation();
    saveRetry.onTimer = [this] { updateAndSaveSettingFile(); };
}

PluginSettingState::~PluginSettingState()
{
    saveRetry.stopTimer();
}

juce::String PluginSettingState::getDefaultPresetLocation()
{
    return PlatformPaths::getDefaultPresetFolder (productPresetFolder).getFullPathName();
}

juce::PropertiesFile::Options PluginSettingState::makeStorageOptions() const
{
    // These options name the file where the framework's properties file would keep it;
    // SettingsFile reads and writes it, bounded.
    juce::PropertiesFile::Options options;
    options.applicationName = pluginName;
    options.filenameSuffix = "ini";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = delayedSaveMs;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
   #if JUCE_MAC
    options.folderName = "Zarvello";
   #else
    // An absolute folder name makes the framework use that folder as it stands, so the file
    // lands in the per-user settings folder of this platform.
    options.folderName = PlatformPaths::getSettingsFolder().getFullPathName();
   #endif
    return options;
}

juce::File PluginSettingState::getSettingsFile() const
{
    return makeStorageOptions().getDefaultFile();
}

SettingsFile& PluginSettingState::getUserSettings()
{
    if (userSettings == nullptr)
        userSettings = std::make_unique<SettingsFile> (getSettingsFile());

    return *userSettings;
}

void PluginSettingState::readSettingFile()
{
    auto* settings = &getUserSettings();

    const auto stored = settings->getValue (Keys::presetLocation);
    presetLocation = stored.isNotEmpty() ? stored : getDefaultPresetLocation();

    if (const auto brindle = settings->getValue (Keys::presetLocationBrindle); brindle.isNotEmpty())
        presetLocationBrindle = brindle;
    if (const auto lathwork = settings->getValue (Keys::presetLocationLathwork); lathwork.isNotEmpty())
        presetLocationLathwork = lathwork;

    lastSamplePath = settings->getValue (Keys::lastSamplePath);
    isOpenGLOn = settings->getBoolValue (Keys::openGL, false);
    const auto w = settings->getIntValue (Keys::windowWidth, defaultWindowWidthValue);
    const auto h = settings->getIntValue (Keys::windowHeight, defaultWindowHeightValue);
    // Read without the framework's exponent overflow: the file may have been edited by hand.
    windowScaleFactor = clampScale (NumberText::toDouble (settings->getValue (Keys::scaleFactor, "1.0")));
    useCornerResizer = settings->getBoolValue (Keys::cornerResizer, true);

    // A stored height is only taken together with a stored width that differs from ours.
    if (w != windowWidth)
    {
        windowWidth = w;
        windowHeight = h;
    }

    // What this instance starts with, as it writes it, defaults for keys the file lacks
    // included: a save writes only what differs from this over the file as it stands then, so
    // another instance's values saved meanwhile are not put back to what this one read.
    putMembersInto (*settings);
    settings->takeValuesAsUnchanged();
}

void PluginSettingState::putMembersInto (SettingsFile& settings) const
{
    settings.setValue (Keys::presetLocation, presetLocation.toString());
    settings.setValue (Keys::presetLocationBrindle, presetLocationBrindle);
    settings.setValue (Keys::presetLocationLathwork, presetLocationLathwork);
    settings.setValue (Keys::lastSamplePath, lastSamplePath.toString());
    settings.setValue (Keys::openGL, isOpenGLOn);

    const bool useDefaults = windowWidth < 1;
    settings.setValue (Keys::windowWidth, useDefaults ? defaultWindowWidth : windowWidth);
    settings.setValue (Keys::windowHeight, useDefaults ? defaultWindowHeight : windowHeight);
    settings.setValue (Keys::scaleFactor, (double) clampScale (windowScaleFactor));
    settings.setValue (Keys::cornerResizer, useCornerResizer);
}

bool PluginSettingState::updateAndSaveSettingFile()
{
    auto* settings = &getUserSettings();

    // The settings only count a value as changed when it differs from the one this instance
    // started with or last wrote, so saveIfNeeded writes the file only after a real change.
    putMembersInto (*settings);

    // A failed write is not taken for a saved one: it stays pending in the settings, and the
    // timer makes it again (a full disk or a folder in the way may clear while the plug-in runs).
    const auto result = settings->saveIfNeeded();
    if (result == SettingsFile::SaveResult::notWritten)
        saveRetry.startTimer (saveRetryIntervalMs);
    else
        saveRetry.stopTimer();

    return result == SettingsFile::SaveResult::saved;
}

void PluginSettingState::saveSettingFileAtEnd()
{
    updateAndSaveSettingFile();
    saveRetry.stopTimer();
}

juce::File PluginSettingState::makePresetFolder()
{
    const auto path = presetLocation.toString();

    // A relative text would be taken relative to the host's working folder.
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File folder (path);
    if (! folder.isDirectory())
        folder.createDirectory(); // a failure leaves the choosers at the nearest existing parent

    return folder;
}

#pragma once

#include "core/ObservedText.h"
#include "core/PluginStateXml.h"
#include "core/SettingsFile.h"
#include "core/ZvMidiLearnHandler.h"
#include <juce_data_structures/juce_data_structures.h>

/** Per-user settings that outlive a project, the current preset's name and path, and the
    load-phase flags of the processor. Message thread, except where a member says otherwise. */
class PluginSettingState : public ZvMidiLearnHandler
{
public:
    static constexpr int defaultWindowWidthValue = 705;
    static constexpr int defaultWindowHeightValue = 318;
    static constexpr float minScaleFactor = 0.4f;
    static constexpr float maxScaleFactor = 8.0f;
    static constexpr int delayedSaveMs = 3000;
    /** How soon a settings file that could not be written is written again. */
    static constexpr int saveRetryIntervalMs = 1000;

    PluginSettingState();
    ~PluginSettingState() override;

    /** Reads the settings file once; the processor calls it while it is built. A file that
        cannot be read safely counts as absent; a save keeps a damaged one beside the new one, and
        leaves one that could not be read for a moment where it is (SettingsFile). */
    void readSettingFile();

    /** Writes every key from its member and saves the file when any value changed: the values
        this instance changed since it read or last wrote the file go over the file as it stands
        (SettingsFile), so what other instances and processes saved meanwhile stays. True when
        the file holds the settings. A save that could not be written now (SettingsFile::
        SaveResult: a full disk, a file being written by another program, another process's save
        going on too long) is made again every saveRetryIntervalMs on the message thread, with
        the members as they are then, until it is written or another save needs no retry; a save
        refused for the reader's bounds waits for the next change. Never waits for another
        process: while one saves into the settings folder, the retry makes the save. */
    bool updateAndSaveSettingFile();

    /** The plug-in's end: one last updateAndSaveSettingFile that leaves nothing to retry. It never
        waits either, so what cannot be written at this moment (another process saving into the
        settings folder, a full disk) is lost. */
    void saveSettingFileAtEnd();

    /** The preset folder, created when it does not exist yet (a fresh install has none until a
        preset is saved); an empty File when the setting names no absolute path. */
    juce::File makePresetFolder();

    /** The file the settings live in. */
    juce::File getSettingsFile() const;

    static juce::String getDefaultPresetLocation();

    // Set on the audio thread by the first block; only ever read there.
    bool firstBlockDone = false;
    bool isOpenGLOn = false;
    ObservedText currentPresetPath;
    juce::String lastSaveAsFolder;
    juce::Value currentPresetName;
    juce::Value presetLocation;
    juce::Value lastSamplePath;
    int windowWidth = defaultWindowWidthValue;
    int windowHeight = defaultWindowHeightValue;
    const int defaultWindowWidth = defaultWindowWidthValue;
    const int defaultWindowHeight = defaultWindowHeightValue;
    float windowScaleFactor = 1.0f;
    bool useCornerResizer = true;
    const juce::String stateTag { PluginStateXml::stateTag };
    // Read by parameterChanged, which may run on the audio thread.
    std::atomic<bool> isInitialLoad { true };
    std::atomic<bool> isLoadingState { false };

private:
    juce::PropertiesFile::Options makeStorageOptions() const;
    SettingsFile& getUserSettings();
    /** Sets every key from its member. */
    void putMembersInto (SettingsFile& settings) const;

    /** Calls back on the message thread: this class is a Timer already, for MIDI learn. */
    struct SaveRetryTimer : public juce::Timer
    {
        std::function<void()> onTimer;
        void timerCallback() override { onTimer(); }
    };

    // The settings file's values, read when first needed (normally by readSettingFile).
    std::unique_ptr<SettingsFile> userSettings;
    SaveRetryTimer saveRetry;
    // The preset folders of two sibling products that share the settings file: read and
    // written back unchanged.
    juce::String presetLocationBrindle;
    juce::String presetLocationLathwork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettingState)
};

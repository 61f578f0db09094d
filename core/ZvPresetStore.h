#pragma once

#include "core/ZvPresetArchive.h"
#include <functional>

class KerfmillAudioProcessor;

/** Saves the processor's state as preset files and loads them back: what "Save", "Save as..."
    and choosing a preset do once the user has answered (the dialogs themselves are
    PresetAndClipboardActions'). Keeps the processor's preset name, preset path and save-as
    folder in step.

    A save either writes the whole archive or changes nothing: the archive is written beside the
    target and moved over it when complete, and only then do the preset name, path and save-as
    folder change, in one change of the state. A load that is refused leaves the state as it was.

    Message thread. */
class ZvPresetStore
{
public:
    static constexpr const char* archiveExtension = ".zip";
    /** The extension of the entry of the archives this writes. */
    static constexpr const char* entryExtension = ".zvpreset";

    explicit ZvPresetStore (KerfmillAudioProcessor& processor);

    /** The archive "Save" may write over: the current preset path when it is an absolute path
        naming a ".zip" (any letter case) that is missing or opens as a preset archive. An empty
        File when "Save" has to ask for a name instead (no current preset, another kind of file,
        or a file that is no preset). */
    juce::File getOverwritableCurrentPreset() const;

    struct SaveResult
    {
        enum class Outcome
        {
            saved,
            failed,          // nothing written; `error` says why, the old file is untouched
            cancelled,       // no file chosen
            needsNewName     // "Save" found no preset it may overwrite: ask for a name
        };

        Outcome outcome = Outcome::cancelled;
        juce::File archive; // the archive written or attempted
        juce::String error;
    };

    /** "Save" once the user agreed to overwrite: writes the state over the current preset,
        whose name becomes the preset name. */
    SaveResult saveOverCurrent();

    /** "Save as..." with the file chosen in the dialog (an empty path means cancelled). A name
        without the entry extension gets it appended ("kick" -> "kick.zvpreset"); the archive is
        that name with the extension replaced by ".zip" (getArchiveFor), and the entry keeps the
        name. The preset name becomes the file name without its extension. An existing archive
        of that name is replaced only when it opens as a preset; another file there fails the
        save untouched. Missing folders of the name are made, and removed again when the save
        fails. */
    SaveResult saveAs (const juce::File& chosen);

    /** The archive "Save as..." writes for the file chosen in the dialog: the name the dialog's
        question before replacing must be about. */
    static juce::File getArchiveFor (const juce::File& chosen);

    /** Loads a preset archive into the processor and makes it the current preset. Anything that
        is not a readable preset changes nothing; the status says what was found. */
    ZvPresetArchive::Status load (const juce::File& archive);

private:
    static juce::File getEntryFileFor (const juce::File& chosen);

    /** Builds the archive from the current state as `nameAsSaved` names it (the preset's name
        and file as the saved state holds them) and writes it over `archive`. The processor keeps
        its own names: the caller gives it the new ones once the archive is written. */
    juce::Result writeArchive (const juce::File& archive, const juce::String& entryName,
                               const std::function<void()>& nameAsSaved);

    KerfmillAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvPresetStore)
};

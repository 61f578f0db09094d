#include "core/ZvPresetStore.h"
#include "core/PluginProcessor.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "platform/CrashSafeFileWriter.h"
#include "platform/ScopedNewFolders.h"
#include <optional>

namespace
{
    /** What a save changes on the processor, to put back when the write fails. */
    struct PresetIdentity
    {
        juce::String path, saveAsFolder;
        juce::var name;

        static PresetIdentity of (const KerfmillAudioProcessor& p)
        {
            return { p.currentPresetPath, p.lastSaveAsFolder, p.currentPresetName.getValue() };
        }

        /** Within a change of the state. */
        void restore (KerfmillAudioProcessor& p) const
        {
            p.currentPresetPath = path;
            p.lastSaveAsFolder = saveAsFolder;
            p.currentPresetName = name;
        }
    };

    ZvPresetStore::SaveResult finish (const juce::File& archive, const juce::Result& written)
    {
        ZvPresetStore::SaveResult result;
        result.archive = archive;
        result.outcome = written.wasOk() ? ZvPresetStore::SaveResult::Outcome::saved
                                         : ZvPresetStore::SaveResult::Outcome::failed;
        result.error = written.getErrorMessage();
        return result;
    }
}

ZvPresetStore::ZvPresetStore (KerfmillAudioProcessor& p) : processor (p) {}

juce::File ZvPresetStore::getOverwritableCurrentPreset() const
{
    const juce::String path = processor.currentPresetPath;

    // The path comes from loaded state (a project, a pasted text): it must not steer a write
    // onto a file that is no preset.
    if (! juce::File::isAbsolutePath (path))
        return {};

    const juce::File current (path);
    if (! current.getFileExtension().equalsIgnoreCase (archiveExtension) || current.isDirectory())
        return {};

    if (! current.exists())
        return current;

    if (ZvPresetArchive::read (current, processor.stateTag).status == ZvPresetArchive::Status::ok)
        return current;

    return {};
}

ZvPresetStore::SaveResult ZvPresetStore::saveOverCurrent()
{
    // Checked again: the file may have changed while the question was open, and a host may have
    // set a state naming another preset meanwhile.
    processor.takeLoadedState();
    const auto archive = getOverwritableCurrentPreset();
    if (archive == juce::File())
    {
        SaveResult result;
        result.outcome = SaveResult::Outcome::needsNewName;
        return result;
    }

    const auto name = archive.getFileNameWithoutExtension();
    const auto written = writeArchive (archive, name + entryExtension, [&] { processor.currentPresetName = name; });
    if (written.wasOk())
        processor.currentPresetName = name;

    return finish (archive, written);
}

ZvPresetStore::SaveResult ZvPresetStore::saveAs (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return {};

    const auto entryFile = getEntryFileFor (chosen);
    const auto archive = getArchiveFor (chosen);
    const auto folder = entryFile.getParentDirectory();

    // The user agreed to replace the archive, but only a preset is replaced, never another kind
    // of file that happens to have the archive's name.
    if (archive.exists() && ZvPresetArchive::read (archive, processor.stateTag).status != ZvPresetArchive::Status::ok)
        return finish (archive, juce::Result::fail ("A file of that name exists and is not a preset."));

    // Folders the name asks for are made for this preset only: a save that fails removes them.
    ScopedNewFolders newFolders;
    if (const auto created = newFolders.create (folder); created.failed())
        return finish (archive, created);

    // The saved state names the entry's file as its preset file; loading it from the menu puts
    // the archive's path in its place, as the processor does once the archive is written.
    auto namedAs = [&] (const juce::File& presetFile)
    {
        processor.currentPresetPath = presetFile.getFullPathName();
        processor.lastSaveAsFolder = folder.getFullPathName();
        processor.currentPresetName = entryFile.getFileNameWithoutExtension();
    };

    const auto written = writeArchive (archive, entryFile.getFileName(), [&] { namedAs (entryFile); });
    if (written.wasOk())
    {
        processor.changeState ([&] { namedAs (archive); });
        newFolders.keep();
    }

    return finish (archive, written);
}

juce::File ZvPresetStore::getEntryFileFor (const juce::File& chosen)
{
    return chosen.getFileExtension().equalsIgnoreCase (entryExtension) ? chosen
                                                                       : juce::File (chosen.getFullPathName() + entryExtension);
}

juce::File ZvPresetStore::getArchiveFor (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return {};

    return getEntryFileFor (chosen).withFileExtension (archiveExtension);
}

juce::Result ZvPresetStore::writeArchive (const juce::File& archive, const juce::String& entryName,
                                         const std::function<void()>& nameAsSaved)
{
    // The state is built as it is named once saved, within one change that puts the processor's
    // names back: no save of the host's sees them meanwhile, and the processor takes them only
    // once the archive is written, so a save that fails changes nothing and one that works is
    // one change of the state (the host hears of it once). The file is written outside the
    // state's lock: a host's save never waits for the disk.
    std::optional<juce::XmlElement> state;
    processor.changeState ([&]
    {
        // Read within the change, after a state a host set has been taken: that is what stays.
        const auto previous = PresetIdentity::of (processor);
        nameAsSaved();
        state.emplace (processor.getXmlStateForSaveingPreset());
        previous.restore (processor);
    });

    return CrashSafeFileWriter::writeFile (archive, ZvPresetArchiveBuilder::build (*state, entryName, juce::Time::getCurrentTime()));
}

ZvPresetArchive::Status ZvPresetStore::load (const juce::File& archive)
{
    auto contents = ZvPresetArchive::read (archive, processor.stateTag);
    if (contents.status != ZvPresetArchive::Status::ok)
        return contents.status;

    // One change: the host hears of the loaded values once the preset's file is set too, so a
    // host that saves on each reported edit stores the preset's file with them.
    processor.changeState ([&]
    {
        processor.loadStateFromXML (contents.state.get());
        processor.currentPresetPath = archive.getFullPathName();
    });

    return contents.status;
}

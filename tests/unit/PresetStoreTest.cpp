/*
 * Tests how ZvPresetStore saves, saves-as and loads preset archives, by checking the files it
 * leaves behind and the state of the processor it works on. A parameterised table drives most
 * cases: Arrange steps fill a temporary folder and set up the processor, one Act runs the store,
 * and a single test body compares the outcome, the preset name and path, the archive's only entry
 * and every file in the folder. Separate tests cover very long names, removing folders after a
 * failed save-as, and a save-then-load round trip. A last table forces writes to fail through a
 * read-only folder or a file-size limit.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvPresetStore.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/TestHelpers.h"
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kerfmill::test;
using Outcome = ZvPresetStore::SaveResult::Outcome;

namespace
{
    // The slice-step value havingPreset stores in its archive; the table test checks it after a
    // load that returns "ok".
    constexpr float presetSliceValue = 7.0f;

    // Reads the parameter's current raw value from the value-tree state, looked up by the id at
    // `index` in stateParamIds.
    float plainValue (KerfmillAudioProcessor& p, int index)
    {
        return p.getValueTreeState().getRawParameterValue (p.stateParamIds[index])->load();
    }

    // Turns an Outcome into the text the table's outcome column uses; a value outside the four
    // cases gives an empty string, which no row expects.
    juce::String describe (Outcome outcome)
    {
        switch (outcome)
        {
            case Outcome::saved: return "saved";
            case Outcome::failed: return "failed";
            case Outcome::cancelled: return "cancelled";
            case Outcome::needsNewName: return "needs new name";
        }
        return {};
    }

    /** Every file below `folder` (hidden ones included) by relative path, with its bytes. */
    std::map<juce::String, juce::MemoryBlock> listFiles (const juce::File& folder)
    {
        // A std::map keyed by relative path keeps the entries sorted, so callers comparing names
        // get them in the map's order.
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
        {
            juce::MemoryBlock bytes;
            f.loadFileAsData (bytes);
            files[f.getRelativePathFrom (folder)] = bytes;
        }
        return files;
    }

    // What readEntry found: numEntries is 0 and state is null when the archive has no readable
    // entry.
    struct Entry
    {
        int numEntries = 0;
        juce::String name;
        std::unique_ptr<juce::XmlElement> state;
    };

    /** The archive's entries as the framework's own reader sees them. */
    Entry readEntry (const juce::File& archive)
    {
        // Only entry 0 is examined; the table test also asserts there is exactly one.
        Entry e;
        juce::ZipFile zip (archive);
        e.numEntries = zip.getNumEntries();
        // Guards getEntry (0), so a file with no entries (a non-archive or an empty one) leaves
        // name empty and state null.
        if (e.numEntries > 0)
        {
            e.name = zip.getEntry (0)->filename;
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (0));
            e.state = juce::parseXML (in->readEntireStreamAsString());
        }
        return e;
    }

    //==============================================================================
    /** One step of the table: prepares the folder and the processor, or acts. */
    using Arrange = std::function<void (const juce::File& folder, KerfmillAudioProcessor&)>;
    using Act = std::function<juce::String (const juce::File& folder, ZvPresetStore&)>;

    /** A real preset named "old" whose first slice step is presetSliceValue. */
    Arrange havingPreset (const char* name)
    {
        // Captures by value so the lambda keeps the pointer to the row's name literal.
        return [name] (const juce::File& folder, KerfmillAudioProcessor& p)
        {
            // The slice step is set before the state is captured, so the archive holds
            // presetSliceValue.
            p.setValueToValueTree (ParamIndex::sliceStep, presetSliceValue);
            auto state = p.getXmlStateForSaveingPreset();
            state.setAttribute ("presetName", "old");
            const auto file = folder.getChildFile (name);
            // Creates the parent first so nested names such as "Kit/kick.zip" can be written.
            file.getParentDirectory().createDirectory();
            CrashSafeFileWriter::writeFile (file, ZvPresetArchiveBuilder::build (state, "old.zvpreset", juce::Time (2024, 0, 1, 12, 0)));
            // Puts the slice step back to SliceValue::none, so the processor differs from the
            // archive and a successful load shows up in plainValue.
            p.setValueToValueTree (ParamIndex::sliceStep, (float) SliceValue::none);
        };
    }

    // A plain text file at `name`, for files that must not be taken as presets or overwritten.
    Arrange havingFile (const char* name, const char* text)
    {
        return [=] (const juce::File& folder, KerfmillAudioProcessor&)
        {
            // Nested names need their parent folder to exist before replaceWithText.
            folder.getChildFile (name).getParentDirectory().createDirectory();
            folder.getChildFile (name).replaceWithText (text);
        };
    }

    Arrange havingFolder (const char* name)
    {
        // A directory whose name looks like a file, such as "dir.zip", for cases that must not
        // save over it or load it.
        return [=] (const juce::File& folder, KerfmillAudioProcessor&) { folder.getChildFile (name).createDirectory(); };
    }

    /** The current preset: a path below the folder, or taken as it stands when `relative`. */
    Arrange current (const char* name, bool relative = false)
    {
        // The name "current*" is what rows marked unchanged expect to find after a refused save or
        // load.
        return [=] (const juce::File& folder, KerfmillAudioProcessor& p)
        {
            // With `relative` set, for example "kick.zip" is stored as is rather than anchored to
            // the folder; the table expects a save to ask for a name then.
            p.currentPresetPath = relative ? juce::String (name) : folder.getChildFile (name).getFullPathName();
            p.currentPresetName = "current*";
        };
    }

    // An empty `chosen` passes a default juce::File, which the table expects to come back as
    // "cancelled".
    Act saveAs (const char* chosen)
    {
        return [=] (const juce::File& folder, ZvPresetStore& store)
        {
            return describe (store.saveAs (juce::String (chosen).isEmpty() ? juce::File() : folder.getChildFile (chosen)).outcome);
        };
    }

    // Saves to wherever the processor's currentPresetPath points, so a row's current step decides
    // the target.
    Act save()
    {
        return [] (const juce::File&, ZvPresetStore& store) { return describe (store.saveOverCurrent().outcome); };
    }

    // Returns the archive status as text; "ok" is the only text the final state check treats as a
    // successful load.
    Act load (const char* name)
    {
        return [=] (const juce::File& folder, ZvPresetStore& store)
        {
            return ZvPresetArchive::describe (store.load (folder.getChildFile (name)));
        };
    }

    // Columns are compared by pointer against this constant (c.presetName == unchanged), so a row
    // must use it and not a literal with the same text.
    constexpr const char* unchanged = "(unchanged)";

    // One row: its name doubles as the test name, its arrange steps run in order before act, and
    // the remaining columns give what must hold afterwards.
    struct PresetCase
    {
        const char* name;
        std::vector<Arrange> arrange;
        Act act;
        // Either a save outcome from describe or a load status from ZvPresetArchive::describe.
        const char* outcome;
        // The archive written (relative to the folder), its entry's name and the entry's
        // lastPresetFolder (relative); nullptr when nothing is written.
        const char* archive;
        const char* entry;
        const char* entryPresetPath;
        // The processor afterwards: preset name and path (relative; "" = empty).
        const char* presetName;
        const char* presetPath;
        // Every file in the folder afterwards; files that were there before keep their bytes
        // unless they are the archive written.
        std::vector<const char*> filesAfter;
    };

    // Lets GoogleTest print a failing parameter by its row name.
    void PrintTo (const PresetCase& c, std::ostream* os) { *os << c.name; }

    class PresetFiles : public ::testing::TestWithParam<PresetCase>
    {
    };
}

// Order matters: arrange first, then snapshot files, name, path and full state, then act, so every
// check compares against the moment just before the act.
TEST_P (PresetFiles, SaveSaveAsAndLoadFollowTheirRules)
{
    const auto& c = GetParam();
    const auto folder = makeTempFolder ("presets");
    KerfmillAudioProcessor processor;
    ZvPresetStore store (processor);

    for (const auto& step : c.arrange)
        step (folder, processor);

    // Taken after arrange, so the files a row created are the ones that must survive.
    const auto before = listFiles (folder);
    const auto nameBefore = processor.currentPresetName.toString();
    const juce::String pathBefore = processor.currentPresetPath;
    const auto stateBefore = processor.getXmlStateForSaveingPreset().toString();

    EXPECT_EQ (c.act (folder, store), c.outcome);

    // Turns a relative column into a full path below the folder; an empty column stays empty, so
    // presetPath "" means the processor's path must be empty.
    const auto relative = [&folder] (const char* path) { return juce::String (path).isEmpty() ? juce::String() : folder.getChildFile (path).getFullPathName(); };

    EXPECT_EQ (processor.currentPresetName.toString(), c.presetName == unchanged ? nameBefore : juce::String (c.presetName));
    EXPECT_EQ (processor.currentPresetPath, c.presetPath == unchanged ? pathBefore : relative (c.presetPath));

    if (c.archive != nullptr)
    {
        const auto entry = readEntry (folder.getChildFile (c.archive));
        ASSERT_EQ (entry.numEntries, 1);
        EXPECT_EQ (entry.name, c.entry);
        ASSERT_NE (entry.state, nullptr);
        // The entry must carry the same preset name the processor now shows, for example "kick"
        // after saving as "kick".
        EXPECT_EQ (entry.state->getStringAttribute ("presetName"), c.presetName);
        // Per the table, save-as stores the entry path beside the chosen name (for example
        // "Kit/Deep/snare.zvpreset"), while saving over the current preset stores the archive's
        // own path ("kick.zip").
        EXPECT_EQ (entry.state->getStringAttribute ("lastPresetFolder"), relative (c.entryPresetPath));
    }

    const auto after = listFiles (folder);
    std::vector<juce::String> names;
    for (const auto& [name, bytes] : after)
        names.push_back (name);
    // Names come out in the map's sorted order, so filesAfter must be written in that same order.
    EXPECT_EQ (names, std::vector<juce::String> (c.filesAfter.begin(), c.filesAfter.end()));

    // Any file present before, apart from the archive written, must survive byte for byte; in
    // SaveAsOntoAnExistingArchiveAddsTheExtension "a.zip" keeps its text while "a.zip.zip" is new.
    for (const auto& [name, bytes] : before)
        if (c.archive == nullptr || name != juce::String (c.archive))
            EXPECT_TRUE (after.count (name) == 1 && after.at (name) == bytes) << name << " changed";

    // A load either brings the preset's values or leaves the whole state as it was.
    const juce::StringArray saveOutcomes { "saved", "failed", "cancelled", "needs new name" };
    // Save outcomes skip the state check; every load status other than "ok" must leave the whole
    // saved state exactly as before.
    if (juce::String (c.outcome) == "ok")
        EXPECT_EQ (plainValue (processor, ParamIndex::sliceStep), presetSliceValue);
    else if (! saveOutcomes.contains (c.outcome))
        EXPECT_EQ (processor.getXmlStateForSaveingPreset().toString(), stateBefore);
}

// Each row's name becomes its test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P (
    PresetStore, PresetFiles,
    ::testing::Values (
        PresetCase { "SaveAsNewName", {}, saveAs ("kick"), "saved",
                     "kick.zip", "kick.zvpreset", "kick.zvpreset", "kick", "kick.zip", { "kick.zip" } },
        PresetCase { "SaveAsOntoAnExistingArchiveAddsTheExtension", { havingFile ("a.zip", "user's file") }, saveAs ("a.zip"), "saved",
                     "a.zip.zip", "a.zip.zvpreset", "a.zip.zvpreset", "a.zip", "a.zip.zip", { "a.zip", "a.zip.zip" } },
        PresetCase { "SaveAsWithTheEntryExtensionInCapitals", {}, saveAs ("b.ZVPRESET"), "saved",
                     "b.zip", "b.ZVPRESET", "b.ZVPRESET", "b", "b.zip", { "b.zip" } },
        PresetCase { "SaveAsReplacesAnArchiveOfTheSameName", { havingPreset ("kick.zip") }, saveAs ("kick"), "saved",
                     "kick.zip", "kick.zvpreset", "kick.zvpreset", "kick", "kick.zip", { "kick.zip" } },
        PresetCase { "SaveAsNeverReplacesAZipThatIsNoPreset", { havingFile ("photos.zip", "PK not a preset") }, saveAs ("photos"), "failed",
                     nullptr, nullptr, nullptr, unchanged, unchanged, { "photos.zip" } },
        PresetCase { "SaveAsIntoAFolderThatDoesNotExistYet", {}, saveAs ("Kit/Deep/snare"), "saved",
                     "Kit/Deep/snare.zip", "snare.zvpreset", "Kit/Deep/snare.zvpreset", "snare", "Kit/Deep/snare.zip",
                     { "Kit/Deep/snare.zip" } },
        PresetCase { "SaveAsCancelled", {}, saveAs (""), "cancelled",
                     nullptr, nullptr, nullptr, unchanged, unchanged, {} },
        PresetCase { "SaveWithoutACurrentPresetAsksForAName", {}, save(), "needs new name",
                     nullptr, nullptr, nullptr, unchanged, unchanged, {} },
        PresetCase { "SaveOverTheCurrentPreset", { havingPreset ("kick.zip"), current ("kick.zip") }, save(), "saved",
                     "kick.zip", "kick.zvpreset", "kick.zip", "kick", "kick.zip", { "kick.zip" } },
        PresetCase { "SaveAfterTheCurrentFileWasDeleted", { current ("kick.zip") }, save(), "saved",
                     "kick.zip", "kick.zvpreset", "kick.zip", "kick", "kick.zip", { "kick.zip" } },
        PresetCase { "SaveOverAnArchiveWithTheExtensionInCapitals", { havingPreset ("LOUD.ZIP"), current ("LOUD.ZIP") }, save(), "saved",
                     "LOUD.ZIP", "LOUD.zvpreset", "LOUD.ZIP", "LOUD", "LOUD.ZIP", { "LOUD.ZIP" } },
        PresetCase { "SaveNeverOverwritesAZipThatIsNoPreset", { havingFile ("photos.zip", "PK not a preset"), current ("photos.zip") },
                     save(), "needs new name", nullptr, nullptr, nullptr, unchanged, unchanged, { "photos.zip" } },
        PresetCase { "SaveNeverWritesBesideAnotherKindOfFile", { havingFile ("notes.txt", "notes"), current ("notes.txt") },
                     save(), "needs new name", nullptr, nullptr, nullptr, unchanged, unchanged, { "notes.txt" } },
        PresetCase { "SaveWithARelativePathAsksForAName", { current ("kick.zip", true) }, save(), "needs new name",
                     nullptr, nullptr, nullptr, unchanged, unchanged, {} },
        PresetCase { "SaveOverAFolderNamedLikeAnArchiveAsksForAName", { havingFolder ("dir.zip"), current ("dir.zip") },
                     save(), "needs new name", nullptr, nullptr, nullptr, unchanged, unchanged, {} },
        PresetCase { "LoadMakesTheArchiveTheCurrentPreset", { havingPreset ("Kit/kick.zip") }, load ("Kit/kick.zip"), "ok",
                     nullptr, nullptr, nullptr, "old", "Kit/kick.zip", { "Kit/kick.zip" } },
        PresetCase { "LoadOfADeletedPresetChangesNothing", { current ("kick.zip") }, load ("kick.zip"), "cannot read",
                     nullptr, nullptr, nullptr, unchanged, unchanged, {} },
        PresetCase { "LoadOfAFolderChangesNothing", { havingFolder ("dir.zip") }, load ("dir.zip"), "cannot read",
                     nullptr, nullptr, nullptr, unchanged, unchanged, {} },
        PresetCase { "LoadOfSomethingElseChangesNothing", { havingFile ("bad.zip", "not a zip"), current ("kick.zip") },
                     load ("bad.zip"), "not a ZIP archive", nullptr, nullptr, nullptr, unchanged, unchanged, { "bad.zip" } }),
    [] (const auto& info) { return std::string (info.param.name); });

// The folder remembered is the chosen file's parent, here "Kit" below the temporary folder, not
// the folder itself.
TEST (PresetStore, SaveAsRemembersTheFolderForTheNextDialog)
{
    const auto folder = makeTempFolder ("presets");
    KerfmillAudioProcessor processor;
    ZvPresetStore store (processor);

    ASSERT_EQ (store.saveAs (folder.getChildFile ("Kit/kick")).outcome, Outcome::saved);
    EXPECT_EQ (processor.lastSaveAsFolder, folder.getChildFile ("Kit").getFullPathName());
}

TEST (PresetStore, SaveAsTakesEveryNameWhoseArchiveTheFileSystemHolds)
{
    // An archive's name is the chosen name and ".zip": up to 251 bytes of name fit the 255
    // bytes a name may have. UTF-8 names count in bytes.
    constexpr int longestChosenBytes = 251;
    // Builds `count` copies of one three-byte UTF-8 sequence, so the name is long in bytes but
    // short in characters.
    const auto euros = [] (int count)
    {
        juce::String text;
        for (int i = 0; i < count; ++i)
            text += juce::String::fromUTF8 ("\xe2\x82\xac");
        return text;
    };

    // The last name is 83 (251 / 3) copies of three bytes plus "de": 249 + 2 = 251 bytes, the same
    // as the 251 single-byte "c" name.
    const juce::String chosenNames[] = { juce::String::repeatedString ("a", 236), juce::String::repeatedString ("b", 237),
                                         juce::String::repeatedString ("c", longestChosenBytes),
                                         euros (longestChosenBytes / 3) + "de" };

    for (const auto& chosen : chosenNames)
    {
        // Shows both counts in a failure, since characters and bytes differ for the multi-byte
        // name.
        SCOPED_TRACE (juce::String (chosen.length()) + " characters, " + juce::String ((int) chosen.getNumBytesAsUTF8()) + " bytes");
        // Keeps the names within the limit, so a failure points at the store and not at the list.
        ASSERT_LE ((int) chosen.getNumBytesAsUTF8(), longestChosenBytes);
        const auto folder = makeTempFolder ("presets");
        KerfmillAudioProcessor processor;
        ZvPresetStore store (processor);

        const auto result = store.saveAs (folder.getChildFile (chosen));
        EXPECT_EQ (describe (result.outcome), "saved") << result.error;
        // The archive keeps the chosen name and adds ".zip": 251 + 4 = 255 bytes.
        EXPECT_EQ (result.archive, folder.getChildFile (chosen + ".zip"));
        // Reading the archive back with the processor's stateTag must succeed, so the long name
        // holds a valid preset and not just a file.
        EXPECT_EQ (ZvPresetArchive::read (result.archive, processor.stateTag).status, ZvPresetArchive::Status::ok);
        EXPECT_EQ (processor.currentPresetName.toString(), chosen);
        // Only the archive may remain in the folder.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file is left";
    }
}

TEST (PresetStore, ASaveAsThatFailsRemovesTheFoldersItMadeAndNothingElse)
{
    // Longer than any file system lets a name be.
    const std::string tooLong (300, 'x');

    /** Every file and folder below `folder` by relative path, with a file's bytes. */
    const auto listEntries = [] (const juce::File& folder)
    {
        // Unlike listFiles this lists folders too, marked "(folder)", so a leftover empty folder
        // counts as a change.
        std::map<juce::String, juce::String> entries;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            entries[f.getRelativePathFrom (folder)] = f.isDirectory() ? "(folder)" : f.loadFileAsString();
        return entries;
    };

    struct Case
    {
        const char* name;
        std::string chosen;
    };

    // Each chosen path makes the save fail only after some of its folders could already exist; 300
    // bytes is more than the 255 the other test fits in a name.
    const Case cases[] = {
        { "new folders, then a name too long", "Kit/Deep/" + tooLong },
        { "a folder that was there, a new one, then a name too long", "Existing/New/" + tooLong },
        { "a new folder, then a folder name too long", "New/" + tooLong + "/kick" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = makeTempFolder ("presets");
        // Content that existed beforehand: in the second case "Existing" is already there, so only
        // "New" may be removed and "Existing/Empty" and the files must stay.
        ASSERT_TRUE (folder.getChildFile ("Existing/Empty").createDirectory().wasOk());
        ASSERT_TRUE (folder.getChildFile ("Existing/kept.zip").replaceWithText ("kept"));
        ASSERT_TRUE (folder.getChildFile ("old.zip").replaceWithText ("old"));
        const auto before = listEntries (folder);

        KerfmillAudioProcessor processor;
        ZvPresetStore store (processor);
        EXPECT_EQ (describe (store.saveAs (folder.getChildFile (c.chosen)).outcome), "failed");
        // A failed save-as must leave folders and files exactly as they were, whether it created
        // zero, one or two folders first.
        EXPECT_EQ (listEntries (folder), before);
    }
}

TEST (PresetStore, SavedPresetLoadsBackAsTheSameState)
{
    const auto folder = makeTempFolder ("presets");
    KerfmillAudioProcessor processor;
    ZvPresetStore store (processor);

    // Sets values that differ from the defaults in several places (a parameter, each volume step,
    // the sequence direction, one slice point and the sample path), so the round trip covers more
    // than parameters.
    processor.setValueToValueTree (ParamIndex::patternSnap, 4.0f);
    for (int s = 0; s < ParamIndex::numSteps; ++s)
        processor.setValueToValueTree (ParamIndex::volStep + s, 0.0625f * (float) s);
    processor.setValueToValueTree (ParamIndex::seqDir, 3.0f);
    processor.sliceData.slicePoints.setProperty (SliceData::sliceId (2), 0.375, nullptr);
    processor.currentSamplePath = "/nowhere/loop.wav";

    ASSERT_EQ (store.saveAs (folder.getChildFile ("round trip")).outcome, Outcome::saved);
    // Snapshot of the state as saved, for comparison after the load.
    const auto saved = processor.getXmlStateForSaveingPreset().toString();

    // Changes made after the save that the load must undo, including the preset name.
    processor.setValueToValueTree (ParamIndex::seqDir, 0.0f);
    processor.setValueToValueTree (ParamIndex::volStep + 5, 2.0f);
    processor.sliceData.slicePoints.setProperty (SliceData::sliceId (2), -1.0, nullptr);
    processor.currentPresetName = "edited*";

    ASSERT_EQ (store.load (folder.getChildFile ("round trip.zip")), ZvPresetArchive::Status::ok);
    EXPECT_EQ (processor.getXmlStateForSaveingPreset().toString(), saved);
}

//==============================================================================
namespace
{
    /** Makes a folder read-only for this process; as root, whom permissions do not stop, it
        also takes on an ordinary user's identity until it goes. */
    struct ScopedReadOnlyFolder
    {
        // Mode 0555 removes write permission for everyone; as root, permissions do not apply, so
        // the effective user is switched and switchedUser records whether that worked.
        explicit ScopedReadOnlyFolder (const juce::File& f) : folder (f)
        {
            chmod (folder.getFullPathName().toRawUTF8(), 0555);
            if (geteuid() == 0)
                switchedUser = seteuid (nobodyUid) == 0;
        }

        // The effective user goes back to root before the chmod, because after switching the
        // process would no longer be able to change a folder root owns.
        ~ScopedReadOnlyFolder()
        {
            if (switchedUser)
                (void) seteuid (0);
            chmod (folder.getFullPathName().toRawUTF8(), 0755);
        }

        // True whenever the process is not running as root, which covers both a non-root run and a
        // root run where seteuid succeeded.
        bool isReadOnly() const { return geteuid() != 0; }

        static constexpr uid_t nobodyUid = 65534;
        juce::File folder;
        bool switchedUser = false;
    };

    /** Lets this process write files of at most a few bytes, as a full disk would. */
    struct ScopedFileSizeLimit
    {
        // Stores the current limits, ignores SIGXFSZ, then lowers only the soft limit and keeps
        // the hard one; active is false when setrlimit fails, and the test is skipped then.
        explicit ScopedFileSizeLimit (rlim_t bytes)
        {
            getrlimit (RLIMIT_FSIZE, &previous);
            // Past the limit a write fails with EFBIG instead of the process getting a signal.
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit { bytes, previous.rlim_max };
            active = setrlimit (RLIMIT_FSIZE, &limit) == 0;
        }

        // Restores the limit before the handler, so SIGXFSZ is still ignored while the limit is
        // being raised.
        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
        bool active = false;
    };

    enum class FailedWrite
    {
        readOnlyFolder,
        diskFull
    };

    // viaSaveAs chooses saveAs onto the same "kick" over saveOverCurrent, so both paths meet each
    // kind of failure.
    struct FailedWriteCase
    {
        const char* name;
        FailedWrite kind;
        bool viaSaveAs;
    };

    void PrintTo (const FailedWriteCase& c, std::ostream* os) { *os << c.name; }

    class FailedWrites : public ::testing::TestWithParam<FailedWriteCase>
    {
    };
}

// A first saveAs makes kick.zip the current preset; the state, name and last folder are then
// changed, so any partial write or state update would show.
TEST_P (FailedWrites, KeepTheOldFileAndThePresetAsItWas)
{
    const auto& c = GetParam();
    const auto folder = makeTempFolder ("presets");
    KerfmillAudioProcessor processor;
    ZvPresetStore store (processor);

    ASSERT_EQ (store.saveAs (folder.getChildFile ("kick")).outcome, Outcome::saved);
    // Bytes of the good archive, which a failed save must leave untouched.
    const auto oldFiles = listFiles (folder);
    processor.setValueToValueTree (ParamIndex::seqDir, 4.0f);
    processor.currentPresetName = "kick*";
    processor.lastSaveAsFolder = "/somewhere/else";
    const juce::String path = processor.currentPresetPath;

    // Declared outside the block so the guards are destroyed, and permissions and limits restored,
    // before the folder is listed and checked.
    ZvPresetStore::SaveResult result;
    {
        // Held by unique_ptr so only the guard for this case is built, and it is also released on
        // the early return from GTEST_SKIP.
        std::unique_ptr<ScopedReadOnlyFolder> readOnly;
        std::unique_ptr<ScopedFileSizeLimit> sizeLimit;
        if (c.kind == FailedWrite::readOnlyFolder)
        {
            readOnly = std::make_unique<ScopedReadOnlyFolder> (folder);
            if (! readOnly->isReadOnly())
                GTEST_SKIP() << "cannot make the folder read-only for this process";
        }
        else
        {
            // With the limit at 64 bytes, any write past 64 bytes fails with EFBIG.
            sizeLimit = std::make_unique<ScopedFileSizeLimit> (64);
            if (! sizeLimit->active)
                GTEST_SKIP() << "cannot limit the file size";
        }

        result = c.viaSaveAs ? store.saveAs (folder.getChildFile ("kick")) : store.saveOverCurrent();
    }

    EXPECT_EQ (describe (result.outcome), "failed");
    EXPECT_TRUE (result.error.isNotEmpty());
    // Both paths report kick.zip as the archive they tried to write.
    EXPECT_EQ (result.archive, folder.getChildFile ("kick.zip"));
    EXPECT_TRUE (listFiles (folder) == oldFiles) << "the old preset changed or a temporary file was left";
    EXPECT_EQ (processor.currentPresetName.toString(), "kick*");
    EXPECT_EQ (processor.currentPresetPath, path);
    EXPECT_EQ (processor.lastSaveAsFolder, "/somewhere/else");
}

// Crosses the two ways of failing with the two kinds of save, giving four cases.
INSTANTIATE_TEST_SUITE_P (PresetStore, FailedWrites,
                          ::testing::Values (FailedWriteCase { "SaveInAReadOnlyFolder", FailedWrite::readOnlyFolder, false },
                                             FailedWriteCase { "SaveAsInAReadOnlyFolder", FailedWrite::readOnlyFolder, true },
                                             FailedWriteCase { "SaveOnAFullDisk", FailedWrite::diskFull, false },
                                             FailedWriteCase { "SaveAsOnAFullDisk", FailedWrite::diskFull, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "core/ZvMainMenuHandler.h"
#include "core/ZvPresetArchive.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvPresetFolderScan.h"
#include "support/TestHelpers.h"
#include "support/ZipCrafting.h"
#include <algorithm>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr int numSubFolders = 40;
    constexpr int presetsPerSubFolder = 100;

    /** A preset folder of `topLevel` presets plus 40 sub-folders of 100 presets each (some two
        levels deep), written once per size and run in the run's own temporary home. The files
        hold a byte each: the listing looks at names only. */
    juce::File presetFolder (int topLevel)
    {
        static std::map<int, juce::File> written;
        if (auto found = written.find (topLevel); found != written.end())
            return found->second;

        const auto folder = kerfmill::test::makeTempFolder ("presets-" + juce::String (topLevel));
        written[topLevel] = folder;

        const auto write = [] (const juce::File& file) { file.replaceWithText ("x"); };
        for (int i = 0; i < topLevel; ++i)
            write (folder.getChildFile ("Preset " + juce::String (i).paddedLeft ('0', 5) + ".zip"));

        for (int f = 0; f < numSubFolders; ++f)
        {
            auto sub = folder.getChildFile ("Pack " + juce::String (f));
            if (f % 4 == 3)
                sub = sub.getChildFile ("More");
            sub.createDirectory();
            for (int i = 0; i < presetsPerSubFolder; ++i)
                write (sub.getChildFile ("p" + juce::String (i) + ".zip"));
        }

        // Dated an hour back, as folders nobody touched since.
        auto folders = folder.findChildFiles (juce::File::findDirectories, true);
        folders.add (folder);
        for (const auto& f : folders)
            f.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        return folder;
    }

    struct Handler : public ZvMainMenuHandler
    {
        Handler() : ZvMainMenuHandler ("*.zip", juce::URL(), juce::URL(), juce::URL()) {}
    };

    /** A preset as the program saves it: a fresh processor's whole state. */
    juce::MemoryBlock freshPresetArchive()
    {
        KerfmillAudioProcessor processor;
        return ZvPresetArchiveBuilder::build (processor.getXmlStateForSaveingPreset(), "Preset.zvpreset",
                                              juce::Time::getCurrentTime());
    }
}

/** What opening the preset menu does before the menu shows: the whole listing into a menu. */
static void PresetMenuListing (benchmark::State& state)
{
    Handler handler;
    const auto folder = presetFolder ((int) state.range (0));

    for (auto _ : state)
    {
        juce::PopupMenu menu;
        auto folderText = folder.getFullPathName();
        juce::String current;
        handler.presetPaths.clear();
        handler.addFilesToMenu (&menu, folderText, current);
        benchmark::DoNotOptimize (menu.getNumItems());
    }

    // The listing's bounds must lie far beyond a collection this size: a cut one times less work.
    if (handler.presetPaths.size() != (int) state.range (0) + numSubFolders * presetsPerSubFolder)
        state.SkipWithError ("the listing was cut");

    state.counters["presets"] = (double) handler.presetPaths.size();
}
BENCHMARK (PresetMenuListing)->Arg (1000)->Arg (5000)->Unit (benchmark::kMillisecond);

/** One press of a previous/next arrow in a folder that nobody changes: the arrows keep their
    listing, so the press checks that its folders are unchanged and steps. */
static void PresetArrowStep (benchmark::State& state)
{
    Handler handler;
    const auto folder = presetFolder ((int) state.range (0));
    auto current = folder.getChildFile ("Preset 00500.zip").getFullPathName();

    for (auto _ : state)
    {
        auto folderText = folder.getFullPathName();
        benchmark::DoNotOptimize (handler.presetSelectArrow (true, current, folderText));
    }
}
BENCHMARK (PresetArrowStep)->Arg (1000)->Arg (5000)->Unit (benchmark::kMillisecond);

namespace
{
    /** An empty file, made without the framework's temporary-file dance: the wide folder needs
        tens of thousands of them. */
    void touchQuickly (const juce::File& file)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0)
            ::close (fd);
    }

    /** Folders over the listing's bounds, written once per run: 0 is wide (more entries than the
        walk's budget, as when the preset folder is a home or a whole drive), 1 is deep (one
        folder more than the walk enters, a preset in each). */
    juce::File folderOverBounds (int which)
    {
        static std::map<int, juce::File> written;
        if (auto found = written.find (which); found != written.end())
            return found->second;

        constexpr int numWideFolders = 60, filesPerWideFolder = 1000;
        static_assert (numWideFolders * filesPerWideFolder > ZvPresetFolderScan::entryBudget);

        const auto root = kerfmill::test::makeTempFolder (which == 0 ? "wide" : "deep");
        written[which] = root;

        if (which == 0)
        {
            for (int f = 0; f < numWideFolders; ++f)
            {
                const auto folder = root.getChildFile ("f" + juce::String (f).paddedLeft ('0', 2));
                folder.createDirectory();
                for (int i = 0; i < filesPerWideFolder; ++i)
                    touchQuickly (folder.getChildFile ("p" + juce::String (i) + ".zip"));
            }
            return root;
        }

        auto folder = root;
        for (int depth = 1; depth <= ZvPresetFolderScan::maxFolderDepth + 1; ++depth)
        {
            folder = folder.getChildFile (juce::String (depth));
            folder.createDirectory();
            touchQuickly (folder.getChildFile ("p.zip"));
        }
        return root;
    }

    /** A diamond of links: folder k holds a preset and two links, a and b, to folder k + 1, so
        2^19 paths lead to the last of 20 folders. */
    juce::File folderReachedByManyLinks()
    {
        static const auto first = []
        {
            constexpr int numLevels = 20;
            const auto diamond = kerfmill::test::makeTempFolder ("diamond");
            const auto level = [&] (int k) { return diamond.getChildFile ("D" + juce::String (k)); };
            for (int k = 1; k <= numLevels; ++k)
            {
                level (k).createDirectory();
                touchQuickly (level (k).getChildFile (juce::String (k) + ".zip"));
                if (k < numLevels)
                    for (const auto* name : { "a", "b" })
                        level (k + 1).createSymbolicLink (level (k).getChildFile (name), true);
            }
            return level (1);
        }();
        return first;
    }

    double listIntoMenu (Handler& handler, const juce::File& folder)
    {
        juce::PopupMenu menu;
        auto folderText = folder.getFullPathName();
        juce::String current;
        handler.presetPaths.clear();
        handler.addFilesToMenu (&menu, folderText, current);
        return (double) menu.getNumItems();
    }
}

/** Opening the preset menu on a folder the listing cannot finish: 0 wide, 1 deep. The walk stops
    at its bounds; this is the time a user waits for the menu with the cut line. */
static void PresetMenuListingCut (benchmark::State& state)
{
    Handler handler;
    const auto folder = folderOverBounds ((int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (listIntoMenu (handler, folder));

    state.counters["presets"] = (double) handler.presetPaths.size();
}
BENCHMARK (PresetMenuListingCut)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

/** Opening the preset menu on a folder that links reach by 2^19 paths: each folder is walked once. */
static void PresetMenuListingManyLinks (benchmark::State& state)
{
    Handler handler;
    const auto folder = folderReachedByManyLinks();

    for (auto _ : state)
        benchmark::DoNotOptimize (listIntoMenu (handler, folder));

    state.counters["presets"] = (double) handler.presetPaths.size();
}
BENCHMARK (PresetMenuListingManyLinks)->Unit (benchmark::kMillisecond);

namespace
{
    constexpr int crowdedPresets = 9000;
    constexpr int largeForeignZips = 100;
    constexpr int tinyForeignZips = 45000;
    constexpr juce::uint32 largeForeignEntryBytes = 16 * 1000 * 1000;
    // Far more presses than the folder takes to learn: one per large foreign ZIP, whose entry
    // each press may load once, and one per 4,096 others judged.
    constexpr int maxWarmUpPresses = 400;

    void writeAt (int fd, juce::int64 position, const void* data, size_t numBytes)
    {
        if (::pwrite (fd, data, numBytes, (off_t) position) != (ssize_t) numBytes)
            std::abort();
    }

    void writeWhole (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        if (fd < 0)
            std::abort();
        writeAt (fd, 0, bytes.getData(), bytes.getSize());
        ::close (fd);
    }

    /** A ZIP of one stored entry of `entryBytes` zero bytes, as a downloaded video might be: the
        data is a hole in the file, so the folder costs no disk space for it. */
    void writeLargeForeignZip (const juce::File& file, const juce::String& entryName, juce::uint32 entryBytes)
    {
        const auto name = entryName.toStdString();
        const auto nameBytes = (juce::uint16) name.size();

        juce::MemoryOutputStream local, central, end;
        local.writeInt (0x04034b50);
        local.writeShort (20);
        local.writeShort (0); // flags
        local.writeShort (0); // stored
        local.writeInt (0);   // time and date
        local.writeInt (0);   // CRC, never checked by a judgement of the directory
        local.writeInt ((int) entryBytes);
        local.writeInt ((int) entryBytes);
        local.writeShort ((short) nameBytes);
        local.writeShort (0);
        local.write (name.data(), name.size());

        central.writeInt (0x02014b50);
        central.writeShort (20);
        central.writeShort (20);
        central.writeShort (0);
        central.writeShort (0);
        central.writeInt (0);
        central.writeInt (0);
        central.writeInt ((int) entryBytes);
        central.writeInt ((int) entryBytes);
        central.writeShort ((short) nameBytes);
        for (int i = 0; i < 4; ++i)
            central.writeShort (0); // extra, comment, disk, internal attributes
        central.writeInt (0);       // external attributes
        central.writeInt (0);       // where the local header starts
        central.write (name.data(), name.size());

        const auto directoryStart = (juce::int64) local.getDataSize() + entryBytes;
        end.writeInt (0x06054b50);
        end.writeShort (0);
        end.writeShort (0);
        end.writeShort (1);
        end.writeShort (1);
        end.writeInt ((int) central.getDataSize());
        end.writeInt ((int) directoryStart);
        end.writeShort (0);

        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        if (fd < 0)
            std::abort();
        writeAt (fd, 0, local.getData(), local.getDataSize());
        writeAt (fd, directoryStart, central.getData(), central.getDataSize());
        writeAt (fd, directoryStart + (juce::int64) central.getDataSize(), end.getData(), end.getDataSize());
        ::close (fd);
    }

    /** A preset folder that is also where the browser saves downloads: 9,000 presets as the
        program writes them (a fresh processor's whole state), 100 foreign ZIPs of 16 MB and
        45,000 tiny ones, all in one folder, dated an hour back as a folder nobody touched since.
        Written once per run and removed at its end. */
    struct CrowdedFolder
    {
        CrowdedFolder()
        {
            folder = kerfmill::test::makeTempFolder ("downloads");

            const auto preset = freshPresetArchive();
            presetBytes = (int) preset.getSize();
            for (int i = 0; i < crowdedPresets; ++i)
                writeWhole (folder.getChildFile ("Preset " + juce::String (i).paddedLeft ('0', 5) + ".zip"), preset);

            juce::ZipFile::Builder builder;
            builder.addEntry (new juce::MemoryInputStream ("hello", 5, true), 9, "readme.txt",
                              juce::Time::getCurrentTime());
            juce::MemoryBlock tiny;
            {
                juce::MemoryOutputStream out (tiny, false);
                builder.writeToStream (out, nullptr);
            }
            for (int i = 0; i < tinyForeignZips; ++i)
                writeWhole (folder.getChildFile ("download-" + juce::String (i).paddedLeft ('0', 5) + ".zip"), tiny);

            for (int i = 0; i < largeForeignZips; ++i)
                writeLargeForeignZip (folder.getChildFile ("video-" + juce::String (i).paddedLeft ('0', 3) + ".zip"),
                                      "video-" + juce::String (i) + ".mp4", largeForeignEntryBytes);

            folder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        }

        ~CrowdedFolder() { folder.deleteRecursively(); }

        juce::File folder;
        int presetBytes = 0;
    };

    const CrowdedFolder& crowdedFolder()
    {
        static const CrowdedFolder written;
        return written;
    }

    /** What the arrows load: the archive read and its state parsed (the processor's own state
        load is timed with the host state). */
    bool loadsAsPreset (const Handler& handler, int id)
    {
        return ZvPresetArchive::read (juce::File (handler.presetPaths[id - 1]), "KERFMILLFREE").status
            == ZvPresetArchive::Status::ok;
    }

    /** The listed preset last in name order: "next" from it steps over every foreign ZIP listed
        (the videos after it, then, wrapping round, the downloads) to the first preset. */
    juce::String lastListedPreset (Handler& handler, const juce::File& folder)
    {
        auto anyPath = folder.getChildFile ("Preset 00000.zip").getFullPathName();
        auto folderText = folder.getFullPathName();
        handler.presetSelectArrow (true, anyPath, folderText);

        for (int i = handler.presetPaths.size(); --i >= 0;)
            if (juce::File (handler.presetPaths[i]).getFileName().startsWith ("Preset "))
                return handler.presetPaths[i];
        return {};
    }
}

/** One arrow press in the crowded folder, after the first listing: the press steps over every
    foreign ZIP listed, each known from an earlier press, and loads the next preset. */
static void PresetArrowPressCrowdedFolder (benchmark::State& state)
{
    const auto& crowded = crowdedFolder();
    Handler handler;
    const auto current = lastListedPreset (handler, crowded.folder);
    const auto load = [&] (int id) { return loadsAsPreset (handler, id); };

    // The first presses list the folder and judge the foreign ZIPs, a bounded number per press;
    // the median time of those after the first (which lists the folder) is reported too.
    int warmUpPresses = 0;
    std::vector<double> laterWarmUpMs;
    for (int loaded = 0; loaded == 0 && warmUpPresses < maxWarmUpPresses; ++warmUpPresses)
    {
        auto currentText = current;
        auto folderText = crowded.folder.getFullPathName();
        const auto started = juce::Time::getMillisecondCounterHiRes();
        loaded = handler.stepToLoadablePreset (true, currentText, folderText, load);
        if (warmUpPresses > 0)
            laterWarmUpMs.push_back (juce::Time::getMillisecondCounterHiRes() - started);
    }
    std::sort (laterWarmUpMs.begin(), laterWarmUpMs.end());

    for (auto _ : state)
    {
        auto currentText = current;
        auto folderText = crowded.folder.getFullPathName();
        if (handler.stepToLoadablePreset (true, currentText, folderText, load) == 0)
            state.SkipWithError ("the press loaded nothing");
    }

    int presetsListed = 0;
    for (const auto& path : handler.presetPaths)
        presetsListed += juce::File (path).getFileName().startsWith ("Preset ") ? 1 : 0;

    state.counters["listed"] = (double) handler.presetPaths.size();
    state.counters["presets"] = (double) presetsListed;
    state.counters["stepped_over"] = (double) (handler.presetPaths.size() - presetsListed);
    state.counters["warm_up_presses"] = (double) warmUpPresses;
    state.counters["later_warm_up_median_ms"] = laterWarmUpMs.empty() ? 0.0 : laterWarmUpMs[laterWarmUpMs.size() / 2];
    state.counters["preset_bytes"] = (double) crowded.presetBytes;
}
BENCHMARK (PresetArrowPressCrowdedFolder)->Unit (benchmark::kMillisecond);

/** The first press in the crowded folder, as in a newly opened window: the folder is listed and
    the press judges as many archives as one press may. */
static void PresetArrowFirstPressCrowdedFolder (benchmark::State& state)
{
    const auto& crowded = crowdedFolder();
    juce::String current;
    {
        Handler lister;
        current = lastListedPreset (lister, crowded.folder);
    }

    for (auto _ : state)
    {
        Handler handler;
        auto currentText = current;
        auto folderText = crowded.folder.getFullPathName();
        benchmark::DoNotOptimize (handler.stepToLoadablePreset (true, currentText, folderText,
                                                                [&] (int id) { return loadsAsPreset (handler, id); }));
    }
}
BENCHMARK (PresetArrowFirstPressCrowdedFolder)->Unit (benchmark::kMillisecond)->Iterations (5);

namespace
{
    constexpr int numCraftedArchives = 300;
    constexpr size_t craftedArchiveBytes = 73 * 1024;

    /** A preset folder holding a.zip and z.zip, two presets, and between them in name order 300
        archives of 73 KB that read two ways (archiveReadingTwoWays): one reading of their
        directory shows a preset-sized entry of 5 bytes, another inflates 16 MiB. Written once
        per run and removed at its end. */
    struct CraftedFolder
    {
        CraftedFolder()
        {
            folder = kerfmill::test::makeTempFolder ("crafted");

            const auto preset = freshPresetArchive();
            writeWhole (folder.getChildFile ("a.zip"), preset);
            writeWhole (folder.getChildFile ("z.zip"), preset);

            const auto unpadded = kerfmill::test::archiveReadingTwoWays (kerfmill::test::bytesOf ("hello"), 1);
            const auto crafted = kerfmill::test::archiveReadingTwoWays (kerfmill::test::bytesOf ("hello"),
                                                                        craftedArchiveBytes - unpadded.getSize() + 1);
            archiveBytes = (int) crafted.getSize();
            for (int i = 0; i < numCraftedArchives; ++i)
                writeWhole (folder.getChildFile ("crafted-" + juce::String (i).paddedLeft ('0', 3) + ".zip"), crafted);

            folder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        }

        ~CraftedFolder() { folder.deleteRecursively(); }

        juce::File folder;
        int archiveBytes = 0;
    };
}

/** An arrow press from a.zip past the 300 crafted archives to z.zip, as the first press in a new
    window: every crafted archive is judged (and loaded, where the judgement lets it through)
    before z.zip loads. A press must stay under 50 ms. */
static void PresetArrowPressPastCraftedArchives (benchmark::State& state)
{
    static const CraftedFolder crafted;
    const auto start = crafted.folder.getChildFile ("a.zip").getFullPathName();
    const auto target = crafted.folder.getChildFile ("z.zip").getFullPathName();

    for (auto _ : state)
    {
        Handler handler;
        auto currentText = start;
        auto folderText = crafted.folder.getFullPathName();
        const auto loaded = handler.stepToLoadablePreset (true, currentText, folderText,
                                                          [&] (int id) { return loadsAsPreset (handler, id); });
        if (loaded == 0 || handler.presetPaths[loaded - 1] != target)
            state.SkipWithError ("the press did not reach z.zip");
    }

    state.counters["crafted"] = (double) numCraftedArchives;
    state.counters["archive_bytes"] = (double) crafted.archiveBytes;
}
BENCHMARK (PresetArrowPressPastCraftedArchives)->Unit (benchmark::kMillisecond)->Iterations (3);

#include <benchmark/benchmark.h>
#include "core/ZvMainMenuHandler.h"
#include "core/ZvPresetFolderScan.h"
#include "support/TestHelpers.h"
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace
{
    constexpr int numSubFolders = 40;
    constexpr int presetsPerSubFolder = 100;

    /** A preset folder of `topLevel` presets plus 40 sub-folders of 100 presets each (some two
        levels deep), written once per size and run in the run's own temporary home. */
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
        return folder;
    }

    struct Handler : public ZvMainMenuHandler
    {
        Handler() : ZvMainMenuHandler ("*.zip", juce::URL(), juce::URL(), juce::URL()) {}
    };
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

/** One press of a previous/next arrow: it lists the folder again. */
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

#include <benchmark/benchmark.h>
#include "core/ZvMainMenuHandler.h"
#include "support/TestHelpers.h"
#include <map>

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

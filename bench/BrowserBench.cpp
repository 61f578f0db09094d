#include <benchmark/benchmark.h>
#include "support/TestHelpers.h"
#include "views/ZvFileBrowser.h"

// Run on a display: scripts/with-display.sh build/release/bench/kerfmill_bench --benchmark_filter=Browser
namespace
{
    /** A folder of `numFiles` empty sample files, made once per size and run. */
    juce::File folderOf (int numFiles)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("kerfmill-bench-folder-" + juce::String (numFiles));
        if (folder.getNumberOfChildFiles (juce::File::findFiles) != numFiles)
        {
            folder.deleteRecursively();
            folder.createDirectory();
            for (int i = 0; i < numFiles; ++i)
                folder.getChildFile ("sample " + juce::String (i) + ".wav").create();
        }
        return folder;
    }

    /** Pumps the message loop until `done` holds and returns the longest time one pass of the
        loop took, in milliseconds: how long the window could not answer. */
    double longestStallWhile (const std::function<bool()>& done)
    {
        double longest = 0.0;
        auto last = juce::Time::getMillisecondCounterHiRes();
        while (! done())
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            const auto now = juce::Time::getMillisecondCounterHiRes();
            longest = juce::jmax (longest, now - last);
            last = now;
        }
        return longest;
    }
}

/** The browser lists a large folder: time until every row is in the tree, and the longest the
    message loop was held up meanwhile. */
static void BrowserListsLargeFolder (benchmark::State& state)
{
    const auto numFiles = (int) state.range (0);
    juce::Value remembered (folderOf (numFiles).getFullPathName());
    double stall = 0.0;

    for (auto _ : state)
    {
        ZvFileBrowser browser ({}, remembered);
        browser.setSize (300, 480);
        auto& tree = browser.getTree();
        stall = juce::jmax (stall, longestStallWhile ([&] { return tree.getNumRowsInTree() == numFiles; }));
    }

    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK (BrowserListsLargeFolder)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond)->Iterations (3);

/** The same with the framework's own contents list and file tree, which the browser does not use:
    each file is inserted and the list re-sorted under a lock that painting also takes. */
static void BrowserFrameworkTreeForComparison (benchmark::State& state)
{
    const auto numFiles = (int) state.range (0);
    const auto folder = folderOf (numFiles);
    double stall = 0.0;

    for (auto _ : state)
    {
        juce::TimeSliceThread thread (ZvFileBrowser::folderThreadName);
        thread.startThread (juce::Thread::Priority::low);
        juce::WildcardFileFilter filter (ZvFileBrowser::filePatterns, "*", "Audio file");
        juce::DirectoryContentsList list (&filter, thread);
        juce::FileTreeComponent tree (list);
        tree.setSize (300, 400);
        list.setDirectory (folder, true, true);
        stall = juce::jmax (stall, longestStallWhile ([&] { return ! list.isStillLoading() && tree.getNumRowsInTree() == numFiles; }));
        thread.stopThread (1000);
    }

    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK (BrowserFrameworkTreeForComparison)->Arg (1000)->Arg (2000)->Unit (benchmark::kMillisecond)->Iterations (1);

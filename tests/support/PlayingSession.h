#pragma once

#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/ScriptedPlayHead.h"

namespace kerfmill::test
{
    /** The plug-in in use, as the pictures and the paint benchmarks show it: a one-bar drum loop
        loaded through the window and cut into eight slices, a pattern with two steps off, two
        reversed, accents and the first step locked, and the host transport playing. The test or
        benchmark is the host: it renders blocks on the message thread. */
    class PlayingSession
    {
    public:
        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;
        static constexpr int numSlices = 8;

        PlayingSession();
        ~PlayingSession();

        /** Opens a window at `scale`. The first window loads the loop through itself, cuts it
            and starts the transport; nullptr when the loop did not load. */
        std::unique_ptr<KerfmillAudioProcessorEditor> openWindow (float scale);

        /** Renders `numBlocks` blocks; with `pumpMessages`, the message loop runs for a block's
            length after each, so the window's timers keep pace as with a real host. */
        void render (int numBlocks, bool pumpMessages);

        /** Plays for about `seconds` at the pace of real time. */
        void play (double seconds);

        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;

    private:
        juce::File loop;
        bool transportStarted = false;
    };
}

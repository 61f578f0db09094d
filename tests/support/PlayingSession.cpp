/*
 * Sets up a processor playing a sliced drum loop with a fake play head. The constructor attaches
 * the play head, prepares the processor, programs every step and writes the loop. The first
 * openWindow loads the loop through the editor, waits for its waveform, cuts it with the auto
 * slice and renders briefly before starting the transport. Later calls only open a window. render
 * calls processBlock directly, advancing the play head and optionally pumping messages for each
 * block's duration.
 */
#include "support/PlayingSession.h"
#include "support/TestHelpers.h"
#include "views/AutoSliceCtrlPanel.h"
#include "views/ZvSliceEditor.h"
#include <cmath>

namespace kerfmill::test
{
    namespace
    {
        // Each beat lasts 0.5 s. For example, at t = 1.2 s the generator below finds fmod(t, 1.0)
        // = 0.2 < 0.5, so it is a kick, with beat = 0.2.
        constexpr double loopSeconds = 2.0; // one bar at 120 bpm
        constexpr int eightSlicesItemId = 3;
        constexpr int loadTimeoutMs = 20000;
        constexpr double installSeconds = 0.3;

        /** Kicks on one and three, snares on two and four, hats on the eighths. */
        juce::File writeDrumLoop (const juce::File& file)
        {
            constexpr auto twoPi = juce::MathConstants<double>::twoPi;
            // A fixed seed writes the same loop on every run.
            juce::Random random (22);
            // One noise value per frame, which also sets the file's length.
            std::vector<float> noise ((size_t) (PlayingSession::sampleRate * loopSeconds));
            for (auto& n : noise)
                n = random.nextFloat() * 2.0f - 1.0f;

            return writeWav (file, PlayingSession::sampleRate, 2, (int) noise.size(), [&] (int channel, int i)
            {
                const auto t = (double) i / PlayingSession::sampleRate;
                const auto beat = std::fmod (t, 0.5), eighth = std::fmod (t, 0.25);
                const auto onKick = std::fmod (t, 1.0) < 0.5;
                // The kick's pitch falls from 120 Hz toward 50 Hz as exp(-beat * 30) decays.
                const auto kick = onKick ? 0.9 * std::sin (twoPi * (50.0 + 70.0 * std::exp (-beat * 30.0)) * beat) * std::exp (-beat * 7.0)
                                         : 0.0;
                const auto snare = onKick ? 0.0 : (0.5 * noise[(size_t) i] + 0.3 * std::sin (twoPi * 185.0 * beat)) * std::exp (-beat * 16.0);
                // The hat is the first difference of the noise, decaying over each eighth. At i =
                // 0, both indexes are 0, so the hat is silent.
                const auto hat = 0.2 * (noise[(size_t) i] - noise[(size_t) juce::jmax (0, i - 1)]) * std::exp (-eighth * 60.0);
                // The second channel is 0.92 times as loud.
                return (float) ((kick + snare + hat) * (channel == 0 ? 1.0 : 0.92));
            });
        }
    }

    PlayingSession::PlayingSession()
    {
        playHead.sampleRate = sampleRate;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);

        // Slice numbers run from 0 to 7, matching the eight slices the loop is cut into.
        constexpr int slices[] = { 0, 2, 1, 3, 4, 2, 5, 3, 0, 6, 1, 7, 4, 2, 5, 7 };
        for (int step = 0; step < ParamIndex::numSteps; ++step)
        {
            processor.setValueToValueTree (ParamIndex::sliceStep + step, (float) slices[step]);
            // Steps 5 and 13 are off, and steps 7 and 14 are reversed. Levels are 1.5 on multiples
            // of 4, 1.0 on other even steps and 0.75 on odd steps, so step 6 gets 1.0.
            processor.setValueToValueTree (ParamIndex::onOffStep + step, step == 5 || step == 13 ? 0.0f : 1.0f);
            processor.setValueToValueTree (ParamIndex::revStep + step, step == 7 || step == 14 ? 1.0f : 0.0f);
            processor.setValueToValueTree (ParamIndex::volStep + step, step % 4 == 0 ? 1.5f : (step % 2 == 0 ? 1.0f : 0.75f));
        }
        processor.setValueToValueTree (ParamIndex::lockStep, 1.0f);

        loop = writeDrumLoop (makeTempFolder ("session").getChildFile ("drum loop 120.wav"));
    }

    PlayingSession::~PlayingSession()
    {
        // Detached so the processor keeps no pointer to this session's play head.
        processor.setPlayHead (nullptr);
        processor.releaseResources();
    }

    std::unique_ptr<KerfmillAudioProcessorEditor> PlayingSession::openWindow (float scale)
    {
        // The scale is set before the editor is built.
        processor.windowScaleFactor = scale;
        auto editor = std::make_unique<KerfmillAudioProcessorEditor> (processor, processor.meterLeft, processor.meterRight);
        auto* sliceEditor = editor->getSliceEditor();
        // An empty pointer tells the caller the window could not be made usable.
        if (sliceEditor == nullptr)
            return {};

        const auto waveformRead = [sliceEditor] { return sliceEditor->getWaveformView().getThumbnail().isFullyLoaded(); };

        // Only the first window loads and cuts the loop. Later windows find the sample already in
        // place.
        if (! transportStarted)
        {
            // Loaded and cut as a user would: through the window, then the auto slice.
            editor->loadAudioFile (loop);
            // If the waveform is not read within the timeout, the result is null.
            if (! pumpUntil (waveformRead, loadTimeoutMs))
                return {};

            auto& autoSlice = sliceEditor->getAutoSliceCtrlPanel();
            autoSlice.getSliceSizeBox().setSelectedId (eightSlicesItemId);
            autoSlice.autoSlice();

            // This renders while the play head still reports it is stopped.
            play (installSeconds); // the engine installs the sample
            playHead.playing = true;
            transportStarted = true;
        }

        // Each new editor reads the waveform again, and if that times out the editor is destroyed
        // and null is returned.
        return pumpUntil (waveformRead, loadTimeoutMs) ? std::move (editor) : nullptr;
    }

    void PlayingSession::render (int numBlocks, bool pumpMessages)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int i = 0; i < numBlocks; ++i)
        {
            // Cleared each block so no earlier output carries over.
            buffer.clear();
            midi.clear();
            processor.processBlock (buffer, midi);
            playHead.advance (blockSize);
            if (pumpMessages)
                pumpFor ((int) (1000.0 * blockSize / sampleRate));
        }
    }

    void PlayingSession::play (double seconds)
    {
        // The block count is truncated, so any part of a block left over from seconds is not
        // rendered.
        render ((int) (seconds * sampleRate / blockSize), true);
    }
}

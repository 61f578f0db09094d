/*
 * Tests previewing an audio file: a fixture prepares the processor at 48 kHz, asks it to preview a
 * written WAV, waits until decoding is finished, and renders stereo blocks through processBlock.
 * The tests check channel mapping, the silent end, resampling to the host rate, refusal of files
 * that are too long, unreadable, have no frames at the host rate, or are not files, and how a
 * preview follows a change of rate.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "support/BufferChecks.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;

namespace
{
    class PreviewTest : public ::testing::Test
    {
    protected:
        // The processor is prepared before any preview, so decoding targets hostRate.
        void SetUp() override
        {
            folder = makeTempFolder ("preview");
            processor.prepareToPlay (hostRate, blockSize);
        }

        /** Requests a preview and waits until the loader has finished it. */
        void preview (const juce::File& file)
        {
            processor.requestPreview (file);
            // A failing ASSERT here only returns from this helper; the calling test then goes on.
            ASSERT_TRUE (pumpUntil ([&] { return ! processor.isPreviewDecoding(); }));
        }

        // The buffer is cleared and the MIDI is empty, so any nonzero output comes from the
        // preview.
        juce::AudioBuffer<float> render (int numSamples)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            return buffer;
        }

        static constexpr double hostRate = 48000.0;
        static constexpr int blockSize = 512;
        KerfmillAudioProcessor processor;
        juce::File folder;
    };

    // Repeats 0, 0.01 … 0.99 every 100 frames; for example sample 300 gives 0.
    float ramp (int, int i) { return (float) (i % 100) / 100.0f; }
}

TEST_F (PreviewTest, MonoFilePlaysOnBothChannels)
{
    preview (writeWav (folder.getChildFile ("mono.wav"), hostRate, 1, 2000, ramp));

    const auto out = render (blockSize);
    EXPECT_TRUE (processor.isPreviewPlaying());
    for (int i = 0; i < blockSize; ++i)
    {
        // The mono channel plays unchanged on the left and is copied to the right.
        EXPECT_NEAR (out.getSample (0, i), ramp (0, i), 1.0e-5f) << i;
        EXPECT_FLOAT_EQ (out.getSample (1, i), out.getSample (0, i)) << i;
    }
}

TEST_F (PreviewTest, StereoFileKeepsItsChannelsAndEndsWithSilence)
{
    const int length = 700;
    preview (writeWav (folder.getChildFile ("stereo.wav"), hostRate, 2, length,
                       [] (int ch, int) { return ch == 0 ? 0.25f : -0.5f; }));

    render (blockSize);
    const auto tail = render (blockSize);
    // 700 frames minus one 512-frame block leaves 188 for the second block: index 187 holds the
    // last sample and index 188 is silent.
    const int left = length - blockSize;
    EXPECT_NEAR (tail.getSample (0, left - 1), 0.25f, 1.0e-5f);
    EXPECT_NEAR (tail.getSample (1, left - 1), -0.5f, 1.0e-5f);
    EXPECT_FLOAT_EQ (tail.getSample (0, left), 0.0f);
    EXPECT_FALSE (processor.isPreviewPlaying());
}

TEST_F (PreviewTest, OtherRatesAreResampledToTheHostRate)
{
    const int length = 44100;
    preview (writeWav (folder.getChildFile ("slow.wav"), 44100.0, 1, length, ramp));
    // A zero-length block is enough to install the decoded preview.
    render (0);

    ASSERT_NE (processor.getPreviewAudio(), nullptr);
    // 44100 / 48000 = 0.91875, so one second of 44100 frames becomes 44100 / 0.91875 = 48000
    // frames.
    EXPECT_EQ (processor.getPreviewAudio()->buffer.getNumSamples(), (int) (length / 0.91875));
}

TEST_F (PreviewTest, FilesOfThirtySecondsOrMoreAreRefused)
{
    constexpr double rate = 8000.0;
    // Exactly 240000 frames at 8 kHz is 30 s and is refused; the 239200 frames (29.9 s) below are
    // accepted.
    preview (writeWav (folder.getChildFile ("long.wav"), rate, 1, (int) (rate * 30.0), ramp));
    render (blockSize);
    EXPECT_FALSE (processor.isPreviewPlaying());
    EXPECT_FALSE (processor.isPreviewLoadPending());

    preview (writeWav (folder.getChildFile ("short.wav"), rate, 1, (int) (rate * 29.9), ramp));
    render (blockSize);
    EXPECT_TRUE (processor.isPreviewPlaying());

    // A refused or unreadable file stops the preview that was playing.
    auto text = folder.getChildFile ("not-audio.wav");
    text.replaceWithText ("not audio");
    preview (text);
    render (blockSize);
    EXPECT_FALSE (processor.isPreviewPlaying());
}

TEST_F (PreviewTest, HeaderClaimingTooMuchAudioIsRefusedAndPreviewingGoesOn)
{
    // 3 s at 1 GHz: the frame count does not fit an int.
    preview (writeClaimingWav (folder.getChildFile ("claim.wav"), 1000000000u, 1, 8, 3000000000u));
    render (blockSize);
    EXPECT_FALSE (processor.isPreviewPlaying());
    EXPECT_FALSE (processor.isPreviewLoadPending());

    preview (writeWav (folder.getChildFile ("after.wav"), hostRate, 1, 2000, ramp));
    render (blockSize);
    EXPECT_TRUE (processor.isPreviewPlaying());
}

TEST_F (PreviewTest, FileOfNoFramesAtTheHostRateIsRefused)
{
    const auto playing = writeWav (folder.getChildFile ("playing.wav"), hostRate, 1, 2000, ramp);
    preview (playing);
    render (blockSize);
    ASSERT_TRUE (processor.isPreviewPlaying());

    // 16 frames at 2147483647 Hz come to no frame at the host's rate: refused like an unreadable
    // file, it stops the preview that played and never becomes the preview.
    const auto fastest = writeClaimingWav (folder.getChildFile ("fastest.wav"), 2147483647u, 1, 8, 16);
    preview (fastest);
    // Zero frames are rendered, so only installing happens and the checks see the loader's
    // decision.
    render (0);
    EXPECT_FALSE (processor.isPreviewPlaying());
    EXPECT_FALSE (processor.isPreviewLoadPending());
    EXPECT_TRUE (processor.getPreviewAudio() == nullptr || processor.getPreviewAudio()->file != fastest);
}

TEST_F (PreviewTest, DamagedSamplesOfAFloatFilePreviewAsSilenceAndLoudOnesAsTheyAre)
{
    // The preview bypasses the output stage: the decoded file itself must be finite and sane.
    for (const auto rate : { hostRate, 44100.0 })
    {
        preview (writeFloatWav (folder.getChildFile ("hostile.wav"), rate, 2, hostileLength, hostileSample));

        float peak = 0.0f;
        // The block == 0 term forces at least one render; the loop then runs until playback stops,
        // with 100 blocks as the cap.
        for (int block = 0; block == 0 || processor.isPreviewPlaying(); ++block)
        {
            ASSERT_LT (block, 100) << rate;
            const auto out = render (blockSize);
            ASSERT_TRUE (isClean (out)) << rate << ", block " << block;
            peak = juce::jmax (peak, out.getMagnitude (0, blockSize));
        }

        // The peak must lie between half and twice loudSample, so loud samples neither vanish nor
        // grow.
        EXPECT_GT (peak, loudSample / 2.0f) << rate;
        EXPECT_LT (peak, 2.0f * loudSample) << rate;
    }
}

TEST_F (PreviewTest, ZeroLengthBlockInstallsThePreviewAndTouchesNothingElse)
{
    preview (writeWav (folder.getChildFile ("zero.wav"), hostRate, 1, 1000, ramp));
    render (0);
    EXPECT_TRUE (processor.isPreviewPlaying());
    EXPECT_FALSE (processor.isPreviewLoadPending());
    // Installing at zero length leaves the position at the start.
    EXPECT_EQ (processor.getPreviewPosition(), 0);
}

TEST_F (PreviewTest, ThreeChannelFileAdvancesButStaysSilent)
{
    preview (writeWav (folder.getChildFile ("three.wav"), hostRate, 3, 2000, [] (int, int) { return 0.5f; }));

    const auto out = render (blockSize);
    // With three channels the preview still moves forward by the full block, but nothing reaches
    // the output.
    EXPECT_EQ (processor.getPreviewPosition(), blockSize);
    EXPECT_FLOAT_EQ (out.getMagnitude (0, blockSize), 0.0f);
}

TEST_F (PreviewTest, DirectoriesAndDevicesAreNotOpened)
{
    auto directory = folder.getChildFile ("looks-like.wav");
    directory.createDirectory();

    // A directory named like a WAV file and a device that never ends must both be rejected without
    // playing.
    for (const auto& file : { directory, juce::File ("/dev/zero") })
    {
        preview (file);
        render (blockSize);
        EXPECT_FALSE (processor.isPreviewPlaying()) << file.getFullPathName();
    }
}

TEST (PreviewRate, RequestBeforeTheFirstPrepareIsDecodedForTheHostRate)
{
    const auto file = writeWav (makeTempFolder ("preview-early").getChildFile ("early.wav"), 48000.0, 1, 4800, ramp);

    KerfmillAudioProcessor processor;
    processor.requestPreview (file);
    // Lets the loader run before any rate is known; the preview must still be decoded for the rate
    // given in prepareToPlay.
    pumpFor (100);
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.isPreviewDecoding(); }));

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    ASSERT_NE (processor.getPreviewAudio(), nullptr);
    // At 48 kHz source and host, 4800 frames stay 4800.
    EXPECT_EQ (processor.getPreviewAudio()->buffer.getNumSamples(), 4800);
    EXPECT_NEAR (buffer.getSample (0, 300), ramp (0, 300), 1.0e-5f);
}

TEST_F (PreviewTest, PendingAndPlayingPreviewsFollowARateChange)
{
    const int length = 9600;
    const auto file = writeWav (folder.getChildFile ("follow.wav"), hostRate, 1, length, ramp);

    // Playing: decoded again at the new rate, from the same point in time.
    preview (file);
    render (blockSize);
    ASSERT_TRUE (processor.isPreviewPlaying());
    processor.prepareToPlay (2 * hostRate, blockSize);
    ASSERT_NE (processor.getPreviewAudio(), nullptr);
    // After one 512-frame block at 48 kHz, doubling the rate gives 2 × 9600 = 19200 frames and
    // moves the position to 1024, the same point in time.
    EXPECT_EQ (processor.getPreviewAudio()->buffer.getNumSamples(), 2 * length);
    EXPECT_EQ (processor.getPreviewPosition(), 2 * blockSize);
    EXPECT_TRUE (processor.isPreviewPlaying());

    // Requested but not yet installed: whatever was decoded for the old rate is not played.
    processor.requestPreview (file);
    // The rate changes back before the new request is installed, so a decode done for the doubled
    // rate must not be what plays.
    processor.prepareToPlay (hostRate, blockSize);
    ASSERT_TRUE (pumpUntil ([&] { return ! processor.isPreviewDecoding(); }));
    render (0);
    ASSERT_NE (processor.getPreviewAudio(), nullptr);
    // The installed preview matches hostRate (9600 frames) and starts again from 0.
    EXPECT_EQ (processor.getPreviewAudio()->buffer.getNumSamples(), length);
    EXPECT_EQ (processor.getPreviewPosition(), 0);
    EXPECT_FALSE (processor.isPreviewLoadPending());
}

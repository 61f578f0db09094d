#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "engine/Kerfmill_MainEngine.h"
#include "support/ChooserTestHelpers.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include <sys/stat.h>

using namespace kerfmill::test;
using Editor = KerfmillAudioProcessorEditor;

namespace
{
    constexpr double rate = 44100.0;

    juce::File writeShortWav (const juce::File& file)
    {
        return writeWav (file, rate, 1, 4410, [] (int, int i) { return (float) (i % 100) / 100.0f - 0.5f; });
    }

    juce::File writeShortAiff (const juce::File& file)
    {
        juce::AiffAudioFormat format;
        juce::AudioBuffer<float> buffer (1, 4410);
        buffer.clear();
        file.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), rate, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
        return file;
    }

    /** An editor with a sample already loaded, and a folder of files to drop on it. */
    class EditorSampleLoading : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            getSettingsFile().deleteFile();
            processor = std::make_unique<KerfmillAudioProcessor>();
            editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);
            folder = makeTempFolder ("drops");
            previous = writeShortWav (makeTempFolder ("previous").getChildFile ("previous.wav"));
            editor->loadAudioFile (previous);
            ASSERT_EQ (processor->currentSamplePath.toString(), previous.getFullPathName());
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        /** True when `file` became the sample; false when everything stayed as it was. */
        bool tookSample (const juce::File& file)
        {
            if (processor->currentSamplePath.toString() == file.getFullPathName())
            {
                EXPECT_EQ (processor->sampleDisplayName.toString(), file.getFileName());
                EXPECT_EQ (processor->lastSamplePath.toString(), file.getParentDirectory().getFullPathName());
                return true;
            }

            EXPECT_EQ (processor->currentSamplePath.toString(), previous.getFullPathName());
            EXPECT_EQ (processor->sampleDisplayName.toString(), "previous.wav");
            EXPECT_EQ (processor->lastSamplePath.toString(), previous.getParentDirectory().getFullPathName());
            return false;
        }

        std::unique_ptr<KerfmillAudioProcessor> processor;
        std::unique_ptr<Editor> editor;
        juce::File folder, previous;
    };
}

TEST_F (EditorSampleLoading, DropTakesOnlyTheFirstFileAndOnlyRealShortAudio)
{
    const auto wav = writeShortWav (folder.getChildFile ("kick.wav"));
    const auto aiff = writeShortAiff (folder.getChildFile ("snare.aiff"));
    const auto upperCase = writeShortWav (folder.getChildFile ("LOUD.WAV"));
    const auto wave = writeShortWav (folder.getChildFile ("pad.wave"));
    const auto text = folder.getChildFile ("notes.wav");
    text.replaceWithText ("not audio at all");
    // 31 s at the engine's lowest counted rate: over the 30-second limit.
    const auto tooLong = writeWav (folder.getChildFile ("long.wav"), 8000.0, 1, 31 * 8000, [] (int, int) { return 0.0f; });
    const auto directory = folder.getChildFile ("folder.wav");
    directory.createDirectory();
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = folder.getChildFile ("device.wav");
    ASSERT_TRUE (juce::File ("/dev/null").createSymbolicLink (device, true));
    const auto vanished = writeShortWav (folder.getChildFile ("vanished.wav"));
    vanished.deleteFile();
    // 29 s of 16 channels at 192 kHz: more audio than the loader decodes.
    const auto wide = writeClaimingWav (folder.getChildFile ("wide.wav"), 192000u, 16, 8, 16u * 5568000u);
    // 16 frames at 2147483647 Hz: no frame at the engine's rate, refused as an empty file is.
    const auto fastest = writeClaimingWav (folder.getChildFile ("fastest.wav"), 2147483647u, 1, 8, 16);

    struct Case { juce::StringArray dropped; juce::File expected; };
    const Case cases[] = {
        { { wav.getFullPathName(), aiff.getFullPathName() }, wav },
        { { aiff.getFullPathName() }, aiff },
        { { text.getFullPathName(), wav.getFullPathName() }, {} }, // only the first one counts
        { { upperCase.getFullPathName() }, {} },                   // extension letter case counts
        { { wave.getFullPathName() }, {} },
        { { tooLong.getFullPathName() }, {} },
        { { directory.getFullPathName() }, {} },
        { { fifo.getFullPathName() }, {} },
        { { device.getFullPathName() }, {} },
        { { vanished.getFullPathName() }, {} },
        { { wide.getFullPathName() }, {} },
        { { fastest.getFullPathName() }, {} },
        { { "relative/kick.wav" }, {} },
        { {}, {} },
    };

    for (const auto& c : cases)
    {
        editor->loadAudioFile (previous);
        EXPECT_TRUE (editor->isInterestedInFileDrag (c.dropped));
        editor->filesDropped (c.dropped, 10, 10);

        const auto name = c.dropped.joinIntoString (", ");
        if (c.expected != juce::File())
            EXPECT_TRUE (tookSample (c.expected)) << name;
        else
            EXPECT_FALSE (tookSample (wav)) << name;
    }
}

namespace
{
    /** A FLAC file of `numFrames` silent frames whose header claims `claimedRate` frames a
        second, as a damaged or hostile file may: its audio is encoded at 44.1 kHz, and only the
        rate in its stream information block is changed. */
    juce::File writeFlacClaimingRate (const juce::File& file, juce::uint32 claimedRate, int numFrames)
    {
        {
            juce::FlacAudioFormat format;
            juce::AudioBuffer<float> silence (1, numFrames);
            silence.clear();
            file.deleteFile();
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), rate, 1, 16, {}, 0));
            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (silence, 0, numFrames))
                return {};
        }

        // "fLaC", the block's header, then the stream information: the rate is 20 bits from
        // byte 18 on, followed by the channels.
        constexpr size_t rateAt = 18;
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes) || bytes.getSize() <= rateAt + 2)
            return {};

        auto* data = static_cast<juce::uint8*> (bytes.getData());
        data[rateAt] = (juce::uint8) (claimedRate >> 12);
        data[rateAt + 1] = (juce::uint8) (claimedRate >> 4);
        data[rateAt + 2] = (juce::uint8) (((claimedRate & 0x0f) << 4) | (data[rateAt + 2] & 0x0f));
        return file.replaceWithData (bytes.getData(), bytes.getSize()) ? file : juce::File();
    }
}

TEST_F (EditorSampleLoading, TheWindowTakesExactlyTheSampleFilesTheEngineLoads)
{
    // The engine decodes for the host's rate; a file's own length counts rates below its
    // minimum as that minimum, and what it comes to at the host's rate counts as well.
    constexpr double hostRate = 48000.0;
    ASSERT_TRUE (pumpUntil ([&] { return ! processor->engine->isDecoding(); }));
    processor->prepareToPlay (hostRate, 512);
    const auto silence = [] (int, int) { return 0.0f; };

    const struct
    {
        const char* name;
        juce::File file;
        bool loads;
    } cases[] = {
        { "4 kHz for 35 s (35 s at the host's rate)", writeWav (folder.getChildFile ("slow-35s.wav"), 4000.0, 1, 35 * 4000, silence), false },
        { "4 kHz for 20 s", writeWav (folder.getChildFile ("slow-20s.wav"), 4000.0, 1, 20 * 4000, silence), true },
        { "1 Hz for 31 frames", writeWav (folder.getChildFile ("one-hertz.wav"), 1.0, 1, 31, silence), false },
        { "a FLAC whose header claims 1 Hz", writeFlacClaimingRate (folder.getChildFile ("one-hertz.flac"), 1, 31), false },
        { "44.1 kHz", writeWav (folder.getChildFile ("cd.wav"), 44100.0, 2, 44100, silence), true },
        { "48 kHz", writeWav (folder.getChildFile ("video.wav"), 48000.0, 2, 48000, silence), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.file.existsAsFile());

        // The window: dropped on it, the file becomes the sample, or everything stays.
        editor->loadAudioFile (previous);
        editor->filesDropped ({ c.file.getFullPathName() }, 10, 10);
        EXPECT_EQ (tookSample (c.file), c.loads);

        // The engine: asked for the file itself, it loads it or passes over it.
        const auto ticket = processor->engine->loadingNewSample (c.file);
        ASSERT_TRUE (pumpUntil ([&] { return processor->engine->getSampleVerdict (ticket) != Kerfmill_MainEngine::SampleVerdict::pending; }));
        EXPECT_EQ (processor->engine->getSampleVerdict (ticket) == Kerfmill_MainEngine::SampleVerdict::loaded, c.loads);
    }
}

TEST_F (EditorSampleLoading, LoadRemembersTheFolderInTheSettingsFile)
{
    const auto wav = writeShortWav (folder.getChildFile ("kick.wav"));
    editor->loadAudioFile (wav);
    ASSERT_TRUE (tookSample (wav));

    const auto xml = juce::parseXML (getSettingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_NE (xml->toString().indexOf ("val=\"" + folder.getFullPathName() + "\""), -1)
        << "the folder without a trailing separator";
}

//==============================================================================
namespace
{
    ZvChooserDialog* openChooser()
    {
        return waitForChooserDialog (3000);
    }

    /** Answers the chooser as a user would: picks `file` (or cancels for an empty File). */
    void answer (ZvChooserDialog& dialog, const juce::File& file)
    {
        answerChooserDialog (dialog, file);
    }
}

TEST_F (EditorSampleLoading, MissingSampleOffersAChooserAndAPickedSampleLoads)
{
    const ScopedDialogPath noDialogProgram;
    const auto missing = folder.getChildFile ("gone.wav").getFullPathName();
    const auto found = writeShortWav (folder.getChildFile ("found.wav"));

    // A path named while no editor was open: the next editor offers the chooser.
    editor.reset();
    processor->missingSamplePath = missing;
    editor = std::make_unique<Editor> (*processor, processor->meterLeft, processor->meterRight);

    auto* box = openChooser();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "\"gone.wav\" is missing. Please select it manually.");
    EXPECT_TRUE (editor->getMissingSampleChooser().isOpen());

    answer (*box, found);
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->getMissingSampleChooser().isOpen(); }));
    EXPECT_EQ (processor->currentSamplePath.toString(), found.getFullPathName());
    EXPECT_TRUE (processor->missingSamplePath.toString().isEmpty());
    EXPECT_EQ (findOnDesktop<ZvChooserDialog>(), nullptr);
}

TEST_F (EditorSampleLoading, StateNamingASampleThatCannotBeLoadedOffersTheChooser)
{
    // The sample loaded through the window plays once prepared; a preset naming a device does not
    // replace it, and the window offers to find the preset's sample.
    ASSERT_TRUE (pumpUntil ([&] { return ! processor->engine->isDecoding(); }));
    processor->prepareToPlay (rate, 512);
    auto state = processor->getXmlStateForSaveingPreset();
    state.setAttribute ("samplepath", "/dev/zero");
    processor->loadStateFromXML (&state);

    ASSERT_TRUE (pumpUntil ([&] { return editor->getMissingSampleChooser().isOpen(); }));
    EXPECT_EQ (processor->missingSamplePath.toString(), "/dev/zero");
    EXPECT_TRUE (tookSample (previous));
}

TEST_F (EditorSampleLoading, MissingSampleChooserCancelledOrPickingNoSampleKeepsTheState)
{
    const ScopedDialogPath noDialogProgram;
    const auto missing = folder.getChildFile ("gone.wav").getFullPathName();
    const auto text = folder.getChildFile ("text.wav");
    text.replaceWithText ("no audio");

    struct Case { const char* missingName; juce::File pick; };
    for (const auto& c : { Case { "gone1.wav", {} }, Case { "gone2.wav", text } })
    {
        // A path arriving while the editor is open.
        processor->missingSamplePath = folder.getChildFile (c.missingName).getFullPathName();
        auto* box = openChooser();
        ASSERT_NE (box, nullptr);
        answer (*box, c.pick);
        ASSERT_TRUE (pumpUntil ([&] { return ! editor->getMissingSampleChooser().isOpen(); }));
        EXPECT_FALSE (tookSample (text)) << c.missingName;
        EXPECT_EQ (processor->missingSamplePath.toString(), folder.getChildFile (c.missingName).getFullPathName());
    }

    // An empty path (a newer load found its sample) closes an open chooser; closing the editor
    // with a chooser open is safe.
    processor->missingSamplePath = missing;
    ASSERT_NE (openChooser(), nullptr);
    processor->missingSamplePath = juce::String();
    EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<ZvChooserDialog>() == nullptr; }));

    processor->missingSamplePath = missing;
    ASSERT_NE (openChooser(), nullptr);
    editor.reset();
    pumpFor (50);
    EXPECT_EQ (findOnDesktop<ZvChooserDialog>(), nullptr);
}

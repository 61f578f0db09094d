#include <benchmark/benchmark.h>
#include "core/BoundedXmlReader.h"
#include "core/PluginProcessor.h"
#include "core/PluginStateXml.h"
#include "core/ZvPresetStore.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/BrokenXmlCases.h"
#include "support/TestHelpers.h"
#include "support/ZipCrafting.h"
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

// How long the XML reader takes to decide on texts from outside that hung the framework's parser
// or that push against a bound, and how much memory one read takes at its peak: each is read as
// state text (the state format's names), as host state, a preset entry and pasted text are read.
// The largest of them also as the entry of a preset that the menu or an arrow loads. The label
// says whether it was accepted.
namespace
{
    constexpr int numAttributes = 1 << 17;
    constexpr int nestingLevels = 10000;
    constexpr size_t sixteenMegabytes = 16 * 1000 * 1000;
    constexpr size_t sixteenMebibytes = BoundedXmlReader::maxTextBytes;

    struct Document
    {
        const char* name;
        std::string text;
    };

    /** A state element whose preset name fills the text to `numBytes` bytes. */
    std::string stateOfBytes (size_t numBytes)
    {
        const std::string opening = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KERFMILLFREE presetName=\"";
        const std::string closing = "\" seq_dir=\"2.0\"/>";
        return opening + std::string (numBytes - opening.size() - closing.size(), 'n') + closing;
    }

    /** A state element with `count` attributes, all but one of names the format does not know. */
    std::string stateWithAttributes (int count)
    {
        std::string text = "<KERFMILLFREE presetName=\"many\"";
        for (int n = 1; n < count; ++n)
            text += " x" + std::to_string (n) + "=\"" + std::to_string (n) + "\"";
        return text + "/>";
    }

    std::string nested (int levels)
    {
        std::string text = "<KERFMILLFREE>";
        for (int i = 0; i < levels; ++i)
            text += "<a>";
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text + "</KERFMILLFREE>";
    }

    /** A 16 MB state whose snapshots stand among comments, CDATA sections, instructions and
        text: the kinds of markup the framework's parser looped on. */
    std::string stateAmongMarkup (size_t numBytes)
    {
        const std::string snapshot = "<snapstate seq_dir=\"3\"/><!-- c --><![CDATA[<x>]]>t<?pi?>\n";
        std::string text = "<KERFMILLFREE presetName=\"markup\">";
        while (text.size() + snapshot.size() < numBytes - 32)
            text += snapshot;
        return text + "</KERFMILLFREE>";
    }

    /** A state element of the largest size read, whose children (or, with `asAttributes`, whose
        attributes) each carry a name of their own. */
    std::string distinctNames (bool asAttributes)
    {
        std::string text = "<KERFMILLFREE";
        text += asAttributes ? "" : ">";
        const std::string closing = asAttributes ? "/>" : "</KERFMILLFREE>";

        for (int n = 0;; ++n)
        {
            const auto item = asAttributes ? " n" + std::to_string (n) + "=\"\"" : "<n" + std::to_string (n) + "/>";
            if (text.size() + item.size() + closing.size() > sixteenMebibytes)
                break;
            text += item;
        }

        return text + closing;
    }

    /** A state of the largest size read whose preset name is control characters, as the
        framework's writer wrote them ("&#1;"). */
    std::string controlCharacterName()
    {
        const std::string opening = "<KERFMILLFREE presetName=\"";
        const std::string closing = "\"/>";
        std::string text = opening;
        while (text.size() + 4 + closing.size() <= sixteenMebibytes)
            text += "&#1;";
        return text + closing;
    }

    const std::vector<Document>& documents()
    {
        static const std::vector<Document> all {
            { "57-byte text that loops the framework's parser", kerfmill::test::frameworkParserHang },
            { "instruction before text, which loops the framework's parser", "<KERFMILLFREE><?b?>c</KERFMILLFREE>" },
            { "16 MB state", stateOfBytes (sixteenMegabytes) },
            { "16 MB state among comments, sections and instructions", stateAmongMarkup (sixteenMegabytes) },
            { "131,072 attributes", stateWithAttributes (numAttributes) },
            { "10,000 levels of nesting", nested (nestingLevels) },
            { "entities that expand to 10 GB", kerfmill::test::entityExpansion() },
            { "16 MiB of elements of distinct names", distinctNames (false) },
            { "16 MiB of attributes of distinct names in one element", distinctNames (true) },
            { "16 MiB preset name of control characters as references", controlCharacterName() },
        };
        return all;
    }

    /** A line of this process's status ("VmRSS", "VmHWM"), in megabytes; -1 when it cannot be
        read. */
    double statusMegabytes (const char* field)
    {
        const auto status = juce::File ("/proc/self/status").loadFileAsString();
        const auto line = status.fromFirstOccurrenceOf (juce::String (field) + ":", false, false).upToFirstOccurrenceOf ("\n", false, false);
        return line.isEmpty() ? -1.0 : line.trim().getDoubleValue() / 1024.0;
    }

    /** Sets the system's peak of this process's resident memory back to what it holds now. */
    bool setPeakBackToNow()
    {
        const auto fd = ::open ("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return false;

        const auto written = ::write (fd, "5", 1);
        ::close (fd);
        return written == 1;
    }

    /** The resident memory `read` adds at its peak, in megabytes: the system's peak of this
        process is set back to what it holds now (the text included), after the free memory of
        the heap is handed back so that reusing it counts too. -1 where the system cannot set the
        peak back. */
    double peakMegabytesOf (const std::function<void()>& read)
    {
        ::malloc_trim (0);
        const auto resetPeak = setPeakBackToNow();
        const auto before = statusMegabytes ("VmRSS");
        read();
        const auto peak = statusMegabytes ("VmHWM");
        return resetPeak && before >= 0.0 && peak >= 0.0 ? peak - before : -1.0;
    }

    bool readState (const std::string& text)
    {
        const auto xml = PluginStateXml::parseText (text.data(), text.size());
        benchmark::DoNotOptimize (xml.get());
        return xml != nullptr;
    }
}

static void XmlReaderDecides (benchmark::State& state)
{
    const auto& document = documents()[(size_t) state.range (0)];
    bool accepted = false;

    for (auto _ : state)
        accepted = readState (document.text);

    state.SetLabel (std::string (document.name) + (accepted ? ": accepted" : ": refused"));
    state.counters["text_bytes"] = (double) document.text.size();
    state.counters["peak_MB"] = peakMegabytesOf ([&document] { readState (document.text); });
}
BENCHMARK (XmlReaderDecides)->DenseRange (0, 9)->Unit (benchmark::kMillisecond);

// One preset chosen in the menu (an arrow press loads it the same way) whose entry is one of the
// largest texts: the archive is read, its entry inflated, checked and read as state text.
static void PresetLoadOfLargestTexts (benchmark::State& state)
{
    const auto& document = documents()[(size_t) state.range (0)];
    const auto archive = kerfmill::test::makeTempFolder ("largest presets").getChildFile ("preset.zip");
    if (CrashSafeFileWriter::writeFile (archive, kerfmill::test::zipOf ({ { "p.zvpreset", kerfmill::test::bytesOf (document.text) } })).failed())
    {
        state.SkipWithError ("could not write the preset");
        return;
    }

    KerfmillAudioProcessor processor;
    ZvPresetStore store (processor);
    auto status = ZvPresetArchive::Status::ok;

    for (auto _ : state)
        status = store.load (archive);

    state.SetLabel (std::string (document.name) + (status == ZvPresetArchive::Status::ok ? ": loaded" : ": not loaded"));
    state.counters["peak_MB"] = peakMegabytesOf ([&store, &archive] { store.load (archive); });
}
BENCHMARK (PresetLoadOfLargestTexts)->Arg (2)->DenseRange (7, 9)->Unit (benchmark::kMillisecond);

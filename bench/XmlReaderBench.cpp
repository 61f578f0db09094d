#include <benchmark/benchmark.h>
#include "core/PluginStateXml.h"
#include "support/BrokenXmlCases.h"
#include <string>
#include <vector>

// How long the XML reader takes to decide on texts from outside that hung the framework's parser
// or that push against a bound: each is read as state text (the state format's names), as host
// state, a preset entry and pasted text are read. The label says whether it was accepted.
namespace
{
    constexpr int numAttributes = 1 << 17;
    constexpr int nestingLevels = 10000;
    constexpr size_t sixteenMegabytes = 16 * 1000 * 1000;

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
        };
        return all;
    }
}

static void XmlReaderDecides (benchmark::State& state)
{
    const auto& document = documents()[(size_t) state.range (0)];
    bool accepted = false;

    for (auto _ : state)
    {
        const auto xml = PluginStateXml::parseText (document.text.data(), document.text.size());
        accepted = xml != nullptr;
        benchmark::DoNotOptimize (xml.get());
    }

    state.SetLabel (std::string (document.name) + (accepted ? ": accepted" : ": refused"));
    state.counters["text_bytes"] = (double) document.text.size();
}
BENCHMARK (XmlReaderDecides)->DenseRange (0, 6)->Unit (benchmark::kMillisecond);

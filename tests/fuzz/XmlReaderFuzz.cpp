// Feeds arbitrary bytes to the XML reader (expat and the callbacks that build the tree) alone, the
// way host state, preset entries and pasted text reach it (with the state format's names), checks
// that the tree holds only what the format knows, and walks it the way the state loader does; and
// checks that no start of a text it reads is refused by the rule that judges a text by its first
// bytes. The same bytes are also read as a settings file is (content of a value kept as its
// markup), and kept markup must read back the same when written back where it stood. Without a
// processor behind it this runs orders of magnitude faster than the host-state target.

#include "core/BoundedXmlReader.h"
#include "core/NumberText.h"
#include "core/PluginStateXml.h"
#include "engine/Kerfmill_ParamMaps.h"
#include "engine/SnapshotParams.h"
#include <cstdlib>

namespace
{
    // Larger inputs only slow the search down: a full saved state (about 30 KB) parses in
    // milliseconds under the sanitizers, a compact one in microseconds, and the reader's own
    // logic is the same for both. The seeds hold compact states (FuzzSeeds.WritesXmlTexts).
    constexpr size_t maxInputBytes = 2048;

    // Every start of an accepted text up to this length is judged, and the whole text: the
    // preset arrows judge at most 256 bytes, and judging every start of a 2 KB text would
    // spend the run on parsing its starts.
    constexpr size_t maxJudgedStartBytes = 512;

    /** True when the tree has the state's shape: the state tag, at most 24 snapshots of the
        snapshot tag without children, and each element's names known to the format, once. */
    bool holdsOnlyWhatTheFormatKnows (const juce::XmlElement& xml, const Kerfmill_ParamMaps& snapshotIds)
    {
        if (xml.getTagName() != PluginStateXml::stateTag || xml.getNumChildElements() > SnapshotParams::numSnapshots)
            return false;

        const auto namesAreOnce = [] (const juce::XmlElement& e)
        {
            for (int i = 0; i < e.getNumAttributes(); ++i)
                for (int j = 0; j < i; ++j)
                    if (e.getAttributeName (i) == e.getAttributeName (j))
                        return false;
            return true;
        };

        if (! namesAreOnce (xml))
            return false;

        int numAttributes = xml.getNumAttributes();
        for (const auto* child : xml.getChildIterator())
        {
            if (child->getTagName() != SnapshotParams::treeType || child->getNumChildElements() > 0 || ! namesAreOnce (*child))
                return false;

            for (int i = 0; i < child->getNumAttributes(); ++i)
                if (! snapshotIds.contains (child->getAttributeName (i)))
                    return false;

            numAttributes += child->getNumAttributes();
        }

        return numAttributes <= PluginStateXml::getMaxAttributes();
    }

    /** The settings file's shape: values whose content is kept as markup, more of them than the
        bound refusing the document. */
    const XmlVocabulary& getSettingsVocabulary()
    {
        static const XmlVocabulary vocabulary ([]
        {
            XmlVocabulary::Level values { "VALUE", XmlVocabulary::TagRule::exact, 1024, { "name", "val" } };
            values.refusesExtraElements = true;
            values.keepsContentAsText = true;
            return std::vector<XmlVocabulary::Level> { { "PROPERTIES", XmlVocabulary::TagRule::exact, 1, {} }, values };
        }());
        return vocabulary;
    }

    /** Kept markup written back between the tags of its element, as the settings file does,
        reads back as the same markup. */
    void checkKeptMarkup (const char* text, size_t size)
    {
        const auto& vocabulary = getSettingsVocabulary();
        const auto xml = BoundedXmlReader::parse (text, size, vocabulary);
        if (xml == nullptr)
            return;

        for (const auto* value : xml->getChildIterator())
        {
            const auto* content = value->getFirstChildElement();
            if (content == nullptr)
                continue;

            if (! content->isTextElement() || value->getNumChildElements() != 1)
                std::abort();

            const auto markup = content->getText();
            const auto written = "<PROPERTIES><VALUE>" + markup.toStdString() + "</VALUE></PROPERTIES>";
            const auto again = BoundedXmlReader::parse (written.data(), written.size(), vocabulary);
            if (again == nullptr || again->getNumChildElements() != 1)
                std::abort();

            const auto* keptAgain = again->getChildElement (0)->getFirstChildElement();
            if (keptAgain == nullptr || keptAgain->getText() != markup)
                std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > maxInputBytes)
        return -1; // not added to the corpus

    // libFuzzer hands over exactly `size` bytes: a read past them is caught by the sanitizer.
    const auto* text = reinterpret_cast<const char*> (data);

    // The snapshot ids the loader keeps, held for the whole run as a processor holds them.
    static const juce::SharedResourcePointer<Kerfmill_ParamMaps> snapshotIds;

    if (auto xml = PluginStateXml::parseText (text, size))
    {
        for (size_t n = 0; n <= juce::jmin (size, maxJudgedStartBytes); ++n)
            if (! PluginStateXml::mayBeginText (text, n))
                std::abort();

        if (! PluginStateXml::mayBeginText (text, size))
            std::abort();

        if (! holdsOnlyWhatTheFormatKnows (*xml, *snapshotIds))
            std::abort();

        double sum = 0.0;
        for (int i = 0; i < xml->getNumAttributes(); ++i)
            sum += NumberText::toDouble (xml->getAttributeValue (i));

        // The root's texts and numbers as the loader reads them (no parameters to look up).
        const auto contents = PluginStateXml::read (*xml, {});
        sum += (double) contents.rest.monoMode + contents.rest.slicePoints.end + contents.rest.presetName.length();

        for (const auto* child : PluginStateXml::getSnapshotElements (*xml, SnapshotParams::numSnapshots))
        {
            const auto tree = PluginStateXml::readSnapshot (*child);
            for (int i = 0; i < tree.getNumProperties(); ++i)
                sum += NumberText::toDouble (tree.getProperty (tree.getPropertyName (i)).toString());
        }

        static volatile double sink;
        sink = sum; // keeps the walk from being optimised away
    }

    checkKeptMarkup (text, size);

    return 0;
}

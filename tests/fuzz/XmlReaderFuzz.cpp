// Feeds arbitrary bytes to the XML reader (expat and the callbacks that build the tree) alone, the
// way host state, preset entries and pasted text reach it (with the state format's names), checks
// that the tree holds only what the format knows, and walks it the way the state loader does; and
// checks that no start of a text it reads is refused by the rule that judges a text by its first
// bytes. Without a processor behind it this runs orders of magnitude faster than the host-state
// target.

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
        sum += (double) contents.monoMode + contents.slicePoints.end + contents.presetName.length();

        for (const auto* child : PluginStateXml::getSnapshotElements (*xml, SnapshotParams::numSnapshots))
        {
            const auto tree = PluginStateXml::readSnapshot (*child);
            for (int i = 0; i < tree.getNumProperties(); ++i)
                sum += NumberText::toDouble (tree.getProperty (tree.getPropertyName (i)).toString());
        }

        static volatile double sink;
        sink = sum; // keeps the walk from being optimised away
    }

    return 0;
}

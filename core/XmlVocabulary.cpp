/*
 * Builds per-level lookup data from the given levels and answers the reader's questions about tags
 * and attribute names. The constructor copies each level, keeps its tag also as a std::string for
 * byte comparison, and pairs each attribute name with its position in a sorted list.
 * indexOfAttribute binary-searches that list, and getAttribute then reads the identifier by the
 * returned index. getMaxAttributes multiplies the element bounds from level to level.
 */
#include "core/XmlVocabulary.h"
#include <algorithm>
#include <limits>

namespace
{
    char toLowerAscii (char c) noexcept { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; }

    bool equalsIgnoringAsciiCase (std::string_view a, std::string_view b) noexcept
    {
        return a.size() == b.size()
            && std::equal (a.begin(), a.end(), b.begin(), [] (char x, char y) { return toLowerAscii (x) == toLowerAscii (y); });
    }
}

XmlVocabulary::XmlVocabulary (const std::vector<Level>& levelsToUse)
{
    jassert (! levelsToUse.empty());

    for (const auto& level : levelsToUse)
    {
        StoredLevel stored;
        stored.tag = level.tag;
        stored.tagText = level.tag.toString().toStdString();
        stored.rule = level.rule;
        // The first level stored is the root, so it always gets 1. A negative bound becomes 0, so
        // that level keeps no elements.
        stored.maxElements = levels.empty() ? 1 : juce::jmax (0, level.maxElements);
        stored.refusesExtraElements = level.refusesExtraElements;
        stored.keepsContentAsText = level.keepsContentAsText;

        for (const auto& name : level.attributes)
        {
            // The index is taken before emplace_back, so it is this name's position in attributes,
            // the one getAttribute reads.
            stored.sortedNames.push_back ({ name.toStdString(), (int) stored.attributes.size() });
            stored.attributes.emplace_back (name);
        }

        // Sorted by std::string's byte order, the same order the lower_bound in indexOfAttribute
        // compares with.
        std::sort (stored.sortedNames.begin(), stored.sortedNames.end(),
                   [] (const NamedIndex& a, const NamedIndex& b) { return a.name < b.name; });

        // Each name once: the lookup finds one index per name.
        jassert (std::adjacent_find (stored.sortedNames.begin(), stored.sortedNames.end(),
                                     [] (const NamedIndex& a, const NamedIndex& b) { return a.name == b.name; })
                 == stored.sortedNames.end());

        levels.push_back (std::move (stored));
    }
}

bool XmlVocabulary::acceptsTag (int level, std::string_view tag) const noexcept
{
    const auto& stored = levels[(size_t) level];

    switch (stored.rule)
    {
        case TagRule::exact:        return tag == stored.tagText;
        case TagRule::ignoringCase: return equalsIgnoringAsciiCase (tag, stored.tagText);
        case TagRule::any:          return true;
    }

    // Reached only by a rule value outside the three enumerators.
    return false;
}

int XmlVocabulary::indexOfAttribute (int level, std::string_view name) const noexcept
{
    const auto& names = levels[(size_t) level].sortedNames;
    const auto found = std::lower_bound (names.begin(), names.end(), name,
                                         [] (const NamedIndex& n, std::string_view wanted) { return std::string_view (n.name) < wanted; });

    // lower_bound gives the first name not less than the wanted one, so only an equal name there
    // is a hit.
    return found != names.end() && found->name == name ? found->index : -1;
}

int XmlVocabulary::getMaxAttributes() const noexcept
{
    juce::int64 total = 0;
    juce::int64 elements = 1;

    for (const auto& level : levels)
    {
        // Example: maxElements 1, 4, 10 with 2, 3, 1 names gives 1, 4, then 40 elements, so the
        // total is 2 + 12 + 40 = 54.
        elements *= level.maxElements;
        total += elements * (juce::int64) level.attributes.size();
    }

    return (int) juce::jmin (total, (juce::int64) std::numeric_limits<int>::max());
}

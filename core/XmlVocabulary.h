#pragma once

#include <juce_core/juce_core.h>
#include <string>
#include <string_view>
#include <vector>

/** The names one kind of XML document may carry, level by level, as BoundedXmlReader keeps
    them: which elements of each nesting level are kept and what they are built as, and which
    attribute names they keep. What it does not name is dropped while the document is parsed.

    Why the reader builds every name from here: the framework files every tag and attribute
    name of a juce::XmlElement (and every juce::Identifier) in its process-wide pool of names,
    for good, and the pool grows slower with each name. Names from outside would pile up there
    with every document loaded. The identifiers held here are the only names a document read
    with this vocabulary makes.

    Built once; read-only afterwards, so any thread may read it. */
class XmlVocabulary
{
public:
    /** How the tag of an element at a level is judged. A kept element is built with the
        level's tag whatever the rule, never with the tag read from the document. */
    enum class TagRule
    {
        exact,        // the level's tag as it is spelled
        ignoringCase, // the level's tag in any letter case
        any           // any tag
    };

    /** The elements of one nesting level (0: the root). */
    struct Level
    {
        juce::Identifier tag;
        TagRule rule = TagRule::exact;
        /** The most elements of this level kept within one parent; later ones are dropped.
            The root level always keeps its one element. */
        int maxElements = 1;
        /** The attribute names kept, each once, in no particular order. */
        juce::StringArray attributes;
        /** When set, a document with more than maxElements elements of this level within one
            parent is refused instead of the extra ones being dropped: for a document that is
            written back whole, a cut copy would lose what was cut. */
        bool refusesExtraElements = false;
        /** When set, a kept element of this level whose content holds an element or text other
            than blanks gets that content as one text child, as it stands in the document
            (markup, references and blanks byte for byte), so that it can be written back as it
            was without any name in it becoming a name here. Elements inside are not built. */
        bool keepsContentAsText = false;
    };

    /** At least the root's level. A root whose tag the root level does not accept makes the
        document refused; an element of a deeper level that is not accepted is dropped with
        everything inside it, and so is every element below the last level. */
    explicit XmlVocabulary (const std::vector<Level>& levels);

    int getNumLevels() const noexcept { return (int) levels.size(); }

    /** The tag every kept element of `level` is built with. */
    const juce::Identifier& getTag (int level) const noexcept { return levels[(size_t) level].tag; }

    int getMaxElements (int level) const noexcept { return levels[(size_t) level].maxElements; }

    bool refusesExtraElements (int level) const noexcept { return levels[(size_t) level].refusesExtraElements; }

    bool keepsContentAsText (int level) const noexcept { return levels[(size_t) level].keepsContentAsText; }

    /** True when an element of `level` with this tag is kept (letters compared as ASCII). */
    bool acceptsTag (int level, std::string_view tag) const noexcept;

    /** The index of the attribute `name` among the level's names, or -1 when the level does not
        keep it. Exact and case-sensitive; no allocation. */
    int indexOfAttribute (int level, std::string_view name) const noexcept;

    /** The identifier of a level's attribute, by its index. */
    const juce::Identifier& getAttribute (int level, int index) const noexcept
    {
        return levels[(size_t) level].attributes[(size_t) index];
    }

    int getNumAttributes (int level) const noexcept { return (int) levels[(size_t) level].attributes.size(); }

    /** The most attributes a tree read with this vocabulary can hold: each level's names once in
        each element it keeps. */
    int getMaxAttributes() const noexcept;

private:
    struct NamedIndex
    {
        std::string name;
        int index;
    };

    struct StoredLevel
    {
        juce::Identifier tag;
        std::string tagText;
        TagRule rule;
        int maxElements;
        bool refusesExtraElements;
        bool keepsContentAsText;
        std::vector<juce::Identifier> attributes;
        std::vector<NamedIndex> sortedNames; // for the lookup by bytes
    };

    std::vector<StoredLevel> levels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlVocabulary)
};

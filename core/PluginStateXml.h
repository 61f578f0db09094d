#pragma once

#include "core/SliceData.h"
#include <juce_data_structures/juce_data_structures.h>
#include <tuple>
#include <vector>

/** The state element that host state, preset files and the clipboard carry, and the host-state
    block that frames it: which attributes it holds, how they are written, and how they are read
    back from text that comes from outside (parseText, the one reader of state text). What the
    values do when a state loads is the processor's business.

    Any thread; no state. */
class PluginStateXml
{
public:
    /** The tag of the state element; a loaded state's may be in any letter case. */
    static constexpr const char* stateTag = "KERFMILLFREE";

    /** The preset name of a state that names none, and of a fresh processor. */
    static constexpr const char* defaultPresetName = "Preset";

    /** The longest preset name and paths kept from a loaded state, in UTF-8 bytes: a file
        name's limit and a path's (NAME_MAX and PATH_MAX on Linux). The name is shown and
        saved again with every state, so an unbounded one would slow each of them down. */
    static constexpr size_t maxNameBytes = 255;
    static constexpr size_t maxPathBytes = 4096;

    /** What a state holds besides its parameters, its output lock and its snapshots: the
        message thread keeps these in objects of its own (Values, the slice model, the mono
        switch in the state tree). */
    struct Rest
    {
        juce::String presetName { defaultPresetName };
        juce::String presetPath; // the current preset file, stored as "lastPresetFolder"
        juce::String samplePath;
        float monoMode = 0.0f; // the switch's stored number: on when above 0
        SliceData::Points slicePoints;

        /** Every field above, which a save holds: a change that changes any of them tells the
            host its project is modified. A field added above is added here. */
        auto fields() const noexcept { return std::tie (presetName, presetPath, samplePath, monoMode, slicePoints); }

        bool operator== (const Rest& other) const noexcept { return fields() == other.fields(); }
        bool operator!= (const Rest& other) const noexcept { return ! operator== (other); }
    };

    /** The attributes of one state element. */
    struct Contents
    {
        Rest rest;
        bool outputLocked = false;
        std::vector<float> parameters; // one plain value per parameter id, in index order
    };

    /** Writes the attributes of `contents` to `xml` in their fixed order: the version, the
        preset name and file, the output lock, the mono switch, the sample, the slice points
        and the parameters named by `parameterIds`. */
    static void writeAttributes (juce::XmlElement& xml, const Contents& contents,
                                 const std::vector<juce::Identifier>& parameterIds);

    /** The attributes of a state element. What is missing reads as a state without it loads:
        the default preset name, no preset file, no lock, no sample, 0 for the mono switch and
        for every parameter; a number that is not finite or does not fit a float counts as
        missing (NumberText::toFloatOr), so the value saved next is the one that was loaded. Slice points follow the slice model's reading rule.
        The preset name is cut to maxNameBytes and the paths to maxPathBytes, on a character
        boundary. */
    static Contents read (const juce::XmlElement& xml, const juce::StringArray& parameterIds);

    /** The children that hold snapshots, in order and at most `maximum`. Only elements count: a
        text node between them holds no snapshot and takes no snapshot's place. */
    static std::vector<const juce::XmlElement*> getSnapshotElements (const juce::XmlElement& xml, int maximum);

    /** The snapshot tree a snapshot child holds, whatever the child's tag: a tree of the
        snapshot type with the child's attributes that name a snapshot value
        (Kerfmill_ParamMaps), their text as loaded and in loaded order, so that saving the
        tree again writes them back as they came. Every other attribute, and every element
        inside the child, is dropped: a snapshot then holds at most one property per id, and
        saving it takes the same time whatever the loaded child carried. */
    static juce::ValueTree readSnapshot (const juce::XmlElement& child);

    //==============================================================================
    /** The state element of `numBytes` bytes of state text (a host-state block's, a preset
        entry's or pasted text), as the bounded XML reader reads it with the state format's
        names: the root's tag in any letter case and the root's attributes (the version, preset
        name and file, output lock, mono switch, sample, slice points and parameters), and as
        snapshots the first 24 child elements whatever their tag, each with the attributes that
        name a snapshot value. Every other attribute and element is dropped before anything is
        made of it, so no other name reaches the framework's pool of names. nullptr for text the
        reader refuses and for a root with another tag. */
    static std::unique_ptr<juce::XmlElement> parseText (const void* data, size_t numBytes);

    /** False when parseText refuses every text that begins with the `numBytes` bytes at
        `data` (BoundedXmlReader::mayBegin with the state format's names): they are no start of
        well-formed XML, or their root element's start tag is complete and is no state element.
        True whenever the bytes end before that is certain. */
    static bool mayBeginText (const void* data, size_t numBytes);

    /** The most attributes a state element from parseText holds: the root's 130 and the 288
        snapshot values of each of 24 snapshots. */
    static int getMaxAttributes();

    //==============================================================================
    /** The host-state block, as the framework's AudioProcessor::copyXmlToBinary writes it: this
        number (little-endian), the length of the text that follows (signed, little-endian), the
        element as UTF-8 text, and a zero byte. */
    static constexpr juce::uint32 hostBlockMagicNumber = 0x21324356;
    static constexpr int hostBlockHeaderBytes = 8;
    static constexpr int minimumHostBlockBytes = 9;

    /** The state element a host-state block holds (parseText), or nullptr for a block that is
        too short, has another magic number, announces no text, or whose text parseText
        refuses. */
    static std::unique_ptr<juce::XmlElement> readHostBlock (const void* data, int sizeInBytes);
};

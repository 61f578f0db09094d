#include "core/PluginStateXml.h"
#include "core/BoundedXmlReader.h"
#include "core/Kerfmill_ParamProfile.h"
#include "core/NumberText.h"
#include "core/Utf8Text.h"
#include "engine/Kerfmill_ParamMaps.h"
#include "engine/SnapshotParams.h"

namespace
{
    constexpr double versionNumberForState = 1.5; // the version "1.5.0" read as a number

    namespace Attributes
    {
        constexpr const char* version = "pluginVersion";
        constexpr const char* presetName = "presetName";
        constexpr const char* presetPath = "lastPresetFolder";
        constexpr const char* outputLock = "outlock";
        constexpr const char* monoMode = "monomode";
        constexpr const char* samplePath = "samplepath";
    }

    /** The names of the state format, level by level: the state element, then its snapshots. */
    std::vector<XmlVocabulary::Level> makeStateLevels()
    {
        XmlVocabulary::Level root;
        root.tag = PluginStateXml::stateTag;
        root.rule = XmlVocabulary::TagRule::ignoringCase;
        root.attributes = { Attributes::version, Attributes::presetName, Attributes::presetPath,
                            Attributes::outputLock, Attributes::monoMode, Attributes::samplePath };
        for (int n = 1; n <= SliceData::maxSlices; ++n)
            root.attributes.add (SliceData::sliceId (n).toString());
        root.attributes.add (SliceData::sliceEndId.toString());

        Kerfmill_ParamProfile parameters;
        parameters.makeMyParamProfiles();
        root.attributes.addArray (parameters.paramIds);

        // A snapshot is a child element whatever its tag, as the loader reads it; it is built
        // with the snapshot tree's type.
        XmlVocabulary::Level snapshot;
        snapshot.tag = SnapshotParams::treeType;
        snapshot.rule = XmlVocabulary::TagRule::any;
        snapshot.maxElements = SnapshotParams::numSnapshots;
        snapshot.attributes = juce::SharedResourcePointer<Kerfmill_ParamMaps>()->ids;

        return { root, snapshot };
    }

    const XmlVocabulary& getStateVocabulary()
    {
        // Built by the first reader, on whatever thread that is; read-only afterwards.
        static const XmlVocabulary vocabulary (makeStateLevels());
        return vocabulary;
    }
}

void PluginStateXml::writeAttributes (juce::XmlElement& xml, const Contents& contents,
                                      const std::vector<juce::Identifier>& parameterIds)
{
    jassert (contents.parameters.size() == parameterIds.size());

    // Names made once: making an Identifier takes the framework's process-wide lock of names,
    // which a host's save and the message thread would contend for, name by name.
    static const juce::Identifier version (Attributes::version), presetName (Attributes::presetName),
        presetPath (Attributes::presetPath), outputLock (Attributes::outputLock), monoMode (Attributes::monoMode),
        samplePath (Attributes::samplePath);

    // A name or path may hold a character XML cannot (a file name may hold any control
    // character): the state must read back, so such a character is written as U+FFFD.
    xml.setAttribute (version, versionNumberForState);
    const auto& rest = contents.rest;
    xml.setAttribute (presetName, Utf8Text::replaceCharactersXmlCannotHold (rest.presetName));
    xml.setAttribute (presetPath, Utf8Text::replaceCharactersXmlCannotHold (rest.presetPath));
    xml.setAttribute (outputLock, contents.outputLocked ? "1" : "0");
    xml.setAttribute (monoMode, (double) rest.monoMode);
    xml.setAttribute (samplePath, Utf8Text::replaceCharactersXmlCannotHold (rest.samplePath));

    const auto& points = rest.slicePoints;
    for (int n = 1; n <= SliceData::maxSlices; ++n)
        xml.setAttribute (SliceData::sliceId (n), points.starts[(size_t) n - 1]);
    xml.setAttribute (SliceData::sliceEndId, points.end);

    for (size_t i = 0; i < parameterIds.size() && i < contents.parameters.size(); ++i)
        xml.setAttribute (parameterIds[i], (double) contents.parameters[i]);
}

PluginStateXml::Contents PluginStateXml::read (const juce::XmlElement& xml, const juce::StringArray& parameterIds)
{
    Contents contents;
    auto& rest = contents.rest;
    rest.presetName = Utf8Text::limitBytes (xml.getStringAttribute (Attributes::presetName, defaultPresetName), maxNameBytes);
    rest.presetPath = Utf8Text::limitBytes (xml.getStringAttribute (Attributes::presetPath), maxPathBytes);
    rest.monoMode = NumberText::toFloatOr (NumberText::readAttribute (xml, Attributes::monoMode, 0.0), 0.0f);
    rest.samplePath = Utf8Text::limitBytes (xml.getStringAttribute (Attributes::samplePath), maxPathBytes);
    rest.slicePoints = SliceData::readPoints (xml);
    contents.outputLocked = xml.getBoolAttribute (Attributes::outputLock, false);

    // A missing parameter reads as 0, not as its default: a state written without, say, the
    // on/off lanes switches those steps off.
    for (const auto& id : parameterIds)
        contents.parameters.push_back (NumberText::toFloatOr (NumberText::readAttribute (xml, id, 0.0), 0.0f));

    return contents;
}

std::vector<const juce::XmlElement*> PluginStateXml::getSnapshotElements (const juce::XmlElement& xml, int maximum)
{
    std::vector<const juce::XmlElement*> elements;

    // A text node turned into a tree would give an invalid snapshot, whose edits would then be
    // lost on the next save.
    for (auto* child : xml.getChildIterator())
    {
        if ((int) elements.size() >= maximum)
            break;

        if (! child->isTextElement())
            elements.push_back (child);
    }

    return elements;
}

juce::ValueTree PluginStateXml::readSnapshot (const juce::XmlElement& child)
{
    const juce::SharedResourcePointer<Kerfmill_ParamMaps> snapshotIds;

    // The attributes in one pass over the element: looking each id up by name would walk all
    // of them once per id.
    juce::NamedValueSet attributes;
    attributes.setFromXmlAttributes (child);

    // Only text is kept: an attribute named "base64:<id>" arrives as binary data, which no
    // snapshot value is.
    juce::ValueTree tree (SnapshotParams::treeType);
    for (const auto& attribute : attributes)
        if (attribute.value.isString() && snapshotIds->contains (attribute.name.toString()))
            tree.setProperty (attribute.name, attribute.value, nullptr);

    return tree;
}

std::unique_ptr<juce::XmlElement> PluginStateXml::parseText (const void* data, size_t numBytes)
{
    return BoundedXmlReader::parse (data, numBytes, getStateVocabulary());
}

bool PluginStateXml::mayBeginText (const void* data, size_t numBytes)
{
    return BoundedXmlReader::mayBegin (data, numBytes, getStateVocabulary());
}

int PluginStateXml::getMaxAttributes()
{
    return getStateVocabulary().getMaxAttributes();
}

std::unique_ptr<juce::XmlElement> PluginStateXml::readHostBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < minimumHostBlockBytes
        || juce::ByteOrder::littleEndianInt (data) != hostBlockMagicNumber)
        return {};

    const auto announced = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (announced < 1)
        return {};

    const auto length = juce::jmin (announced, sizeInBytes - hostBlockHeaderBytes);
    if ((size_t) length > BoundedXmlReader::maxTextBytes)
        return {};

    // The reader checks the bytes (UTF-8, size, shape) before any string is made of them.
    return parseText (static_cast<const char*> (data) + hostBlockHeaderBytes, (size_t) length);
}

#include "core/SettingsFile.h"
#include "platform/BoundedFileReader.h"
#include "core/BoundedXmlReader.h"

namespace
{
    // The framework's names in its XML properties format.
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    /** Far above the keys this maker's products keep in the file (about ten). */
    constexpr int maxValues = 1024;

    const XmlVocabulary& getSettingsVocabulary()
    {
        // Values stored as XML inside their element (the framework's properties format allows
        // it; none of ours is XML) are below the last level: dropped with their names.
        static const XmlVocabulary vocabulary ({
            { fileTag, XmlVocabulary::TagRule::exact, 1, {} },
            { valueTag, XmlVocabulary::TagRule::exact, maxValues, { nameAttribute, valueAttribute } },
        });
        return vocabulary;
    }
}

SettingsFile::SettingsFile (const juce::File& f)
    : file (f)
{
    const auto document = readDocument (file);
    if (document == nullptr)
        return;

    // A key whose value was stored as XML has no text value: it counts as absent.
    for (auto* e : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isNotEmpty() && e->hasAttribute (valueAttribute))
            getAllProperties().set (name, e->getStringAttribute (valueAttribute));
    }

    read = true;
}

std::unique_ptr<juce::XmlElement> SettingsFile::readDocument (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (BoundedFileReader::readWhole (file, (size_t) maxFileBytes, bytes) != BoundedFileReader::Outcome::ok)
        return {};

    // The reader refuses a file whose root is not the properties element.
    return BoundedXmlReader::parse (bytes.getData(), bytes.getSize(), getSettingsVocabulary());
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());

    if (! needsWriting)
        return true;

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (fileTag);
    const auto& values = getAllProperties();
    const auto& keys = values.getAllKeys();
    const auto& texts = values.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        auto* e = document.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, keys.getReference (i));

        // Always as text, also where the framework would store a value that reads as XML as
        // an element: the reader keeps only text values.
        e->setAttribute (valueAttribute, texts.getReference (i));
    }

    // writeTo goes through a temporary file that then replaces the target.
    if (! document.writeTo (file))
        return false;

    needsWriting = false;
    return true;
}

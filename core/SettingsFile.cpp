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
}

SettingsFile::SettingsFile (const juce::File& f)
    : file (f)
{
    const auto document = readDocument (file);
    if (document == nullptr)
        return;

    // As the framework reads its own files: a value that is itself XML is held as its text.
    for (auto* e : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        const auto* nested = e->getFirstChildElement();
        getAllProperties().set (name, nested != nullptr ? nested->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                        : e->getStringAttribute (valueAttribute));
    }

    read = true;
}

std::unique_ptr<juce::XmlElement> SettingsFile::readDocument (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (BoundedFileReader::readWhole (file, (size_t) maxFileBytes, bytes) != BoundedFileReader::Outcome::ok)
        return {};

    auto document = BoundedXmlReader::parse (bytes.getData(), bytes.getSize());
    if (document == nullptr || ! document->hasTagName (fileTag))
        return {};

    return document;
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

        const auto& text = texts.getReference (i);

        // As the framework writes its own files: a value that reads as XML is stored as such.
        if (auto nested = BoundedXmlReader::parse (text))
            e->addChildElement (nested.release());
        else
            e->setAttribute (valueAttribute, text);
    }

    // writeTo goes through a temporary file that then replaces the target.
    if (! document.writeTo (file))
        return false;

    needsWriting = false;
    return true;
}

#include "core/SettingsFile.h"
#include "core/BoundedXmlReader.h"
#include "core/Utf8Text.h"
#include "platform/BoundedFileReader.h"
#include "platform/CrashSafeFileWriter.h"

namespace
{
    // The framework's names in its XML properties format.
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    constexpr const char* unreadableSuffix = ".unreadable";

    std::vector<XmlVocabulary::Level> makeSettingsLevels()
    {
        // More values than the bound refuse the file rather than cut it. A value stored as XML
        // inside its element is kept as its markup: no name inside it becomes a name here.
        XmlVocabulary::Level values { valueTag, XmlVocabulary::TagRule::exact, SettingsFile::maxValues, { nameAttribute, valueAttribute } };
        values.refusesExtraElements = true;
        values.keepsContentAsText = true;

        return { { fileTag, XmlVocabulary::TagRule::exact, 1, {} }, values };
    }

    const XmlVocabulary& getSettingsVocabulary()
    {
        static const XmlVocabulary vocabulary (makeSettingsLevels());
        return vocabulary;
    }

    /** The file's text, as UTF-8, for `values`; `markupValues` are the keys whose value was read
        as XML, with that markup. */
    juce::MemoryBlock makeDocument (const juce::StringPairArray& values, const std::map<juce::String, juce::String>& markupValues)
    {
        // Each value's element is made by the framework's writer, so keys and text values are
        // escaped as the framework escapes them; a value kept as markup goes between the tags of
        // its element as it was read.
        const auto singleLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();
        const auto& keys = values.getAllKeys();
        const auto& texts = values.getAllValues();

        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << juce::newLine << juce::newLine
            << "<" << fileTag << ">" << juce::newLine;

        for (int i = 0; i < keys.size(); ++i)
        {
            // A folder's path may hold a character XML cannot: written as U+FFFD, so the file
            // reads back.
            juce::XmlElement value (valueTag);
            value.setAttribute (nameAttribute, Utf8Text::replaceCharactersXmlCannotHold (keys[i]));

            const auto markup = markupValues.find (keys[i]);
            if (markup != markupValues.end() && markup->second == texts[i])
            {
                // An element without content ends in "/>": opened here for the markup.
                out << "  " << value.toString (singleLine).dropLastCharacters (2) << ">" << markup->second
                    << "</" << valueTag << ">" << juce::newLine;
            }
            else
            {
                // Always as text, also where the framework would store a value that reads as XML
                // as an element: a value the plug-in sets is a path or a number.
                value.setAttribute (valueAttribute, Utf8Text::replaceCharactersXmlCannotHold (texts[i]));
                out << "  " << value.toString (singleLine) << juce::newLine;
            }
        }

        out << "</" << fileTag << ">" << juce::newLine;
        return out.getMemoryBlock();
    }
}

SettingsFile::SettingsFile (const juce::File& f)
    : file (f)
{
    const auto document = readDocument (file);
    if (document == nullptr)
        return;

    // As the framework reads its format: an element without a key is passed over, the last of
    // a key named twice holds, and a value stored as XML is its content's markup.
    for (auto* e : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        if (const auto* content = e->getFirstChildElement(); content != nullptr && content->isTextElement())
        {
            markupValues[name] = content->getText();
            getAllProperties().set (name, content->getText());
        }
        else
        {
            markupValues.erase (name);
            getAllProperties().set (name, e->getStringAttribute (valueAttribute));
        }
    }

    read = true;
}

juce::File SettingsFile::getUnreadableCopy (const juce::File& f)
{
    return f.getSiblingFile (f.getFileName() + unreadableSuffix);
}

std::unique_ptr<juce::XmlElement> SettingsFile::readDocument (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (BoundedFileReader::readWhole (file, (size_t) maxFileBytes, bytes) != BoundedFileReader::Outcome::ok)
        return {};

    // The reader refuses a file whose root is not the properties element, and one with more
    // value elements than the bound.
    return BoundedXmlReader::parse (bytes.getData(), bytes.getSize(), getSettingsVocabulary());
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());

    if (! needsWriting)
        return true;

    // A file of more values than the reader takes would be refused by the next load: the file
    // read (at the bound, and lacking a key set since) stays as it is instead.
    if (getAllProperties().size() > maxValues)
        return false;

    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;

    // A file this plug-in cannot read is never overwritten: it may be another tool's, edited by
    // hand, or hold more than the bounds let through. Judged now, since another instance may
    // have written the file since this one read it.
    if (file.exists() && readDocument (file) == nullptr && ! file.moveFileTo (getUnreadableCopy (file)))
        return false;

    if (CrashSafeFileWriter::writeFile (file, makeDocument (getAllProperties(), markupValues)).failed())
        return false;

    needsWriting = false;
    return true;
}

#include "core/SettingsDocument.h"
#include "core/BoundedXmlReader.h"
#include "core/Utf8Text.h"

namespace
{
    // The framework's names in its XML properties format.
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    std::vector<XmlVocabulary::Level> makeSettingsLevels()
    {
        // More values than the bound refuse the text rather than cut it. A value stored as XML
        // inside its element is kept as its markup: no name inside it becomes a name here.
        XmlVocabulary::Level values { valueTag, XmlVocabulary::TagRule::exact, SettingsDocument::maxValues,
                                      { nameAttribute, valueAttribute } };
        values.refusesExtraElements = true;
        values.keepsContentAsText = true;

        return { { fileTag, XmlVocabulary::TagRule::exact, 1, {} }, values };
    }

    const XmlVocabulary& getSettingsVocabulary()
    {
        static const XmlVocabulary vocabulary (makeSettingsLevels());
        return vocabulary;
    }

    /** `text` as the content of a double-quoted attribute value. The framework's writer
        escapes every character outside printable ASCII, which makes a value of accented letters
        up to three times longer when it is written: here only what XML requires is escaped.
        A tab or line end is written as a reference, or XML would read it as a blank. */
    void writeAttributeValue (juce::MemoryOutputStream& out, const juce::String& text)
    {
        const auto holdable = Utf8Text::replaceCharactersXmlCannotHold (text);

        for (auto* byte = holdable.toRawUTF8(); *byte != 0; ++byte)
        {
            switch (*byte)
            {
                case '&':  out << "&amp;"; break;
                case '<':  out << "&lt;"; break;
                case '"':  out << "&quot;"; break;
                case '\t': out << "&#9;"; break;
                case '\n': out << "&#10;"; break;
                case '\r': out << "&#13;"; break;
                default:   out.writeByte (*byte); break;
            }
        }
    }
}

std::optional<SettingsDocument::Contents> SettingsDocument::read (const void* data, size_t numBytes)
{
    if (numBytes > maxBytes)
        return {};

    // The reader refuses a text whose root is not the properties element, and one with more
    // value elements than the bound.
    const auto document = BoundedXmlReader::parse (data, numBytes, getSettingsVocabulary());
    if (document == nullptr)
        return {};

    Contents contents;
    for (auto* e : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        if (const auto* content = e->getFirstChildElement(); content != nullptr && content->isTextElement())
        {
            contents.markupValues[name] = content->getText();
            contents.values.set (name, content->getText());
        }
        else
        {
            contents.markupValues.erase (name);
            contents.values.set (name, e->getStringAttribute (valueAttribute));
        }
    }

    return contents;
}

std::optional<juce::MemoryBlock> SettingsDocument::write (const juce::StringPairArray& values,
                                                          const std::map<juce::String, juce::String>& markupValues)
{
    if (values.size() > maxValues)
        return {};

    const auto& keys = values.getAllKeys();
    const auto& texts = values.getAllValues();

    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" << fileTag << ">\n";

    for (int i = 0; i < keys.size(); ++i)
    {
        out << "  <" << valueTag << " " << nameAttribute << "=\"";
        writeAttributeValue (out, keys[i]);
        out << "\"";

        // A value kept as markup goes back as it was read while unchanged; any other is written
        // as text, also one the plug-in set that reads as XML (it sets paths and numbers).
        if (const auto markup = markupValues.find (keys[i]); markup != markupValues.end() && markup->second == texts[i])
        {
            out << ">" << markup->second << "</" << valueTag << ">\n";
        }
        else
        {
            out << " " << valueAttribute << "=\"";
            writeAttributeValue (out, texts[i]);
            out << "\"/>\n";
        }

        // Past the bound, nothing more can make the text readable.
        if (out.getDataSize() > maxBytes)
            return {};
    }

    out << "</" << fileTag << ">\n";

    // The one judge of what reads back is the reader: the markup kept goes back between the
    // same tags, and nothing written may be refused at the next start.
    if (out.getDataSize() > maxBytes || ! read (out.getData(), out.getDataSize()).has_value())
        return {};

    return out.getMemoryBlock();
}

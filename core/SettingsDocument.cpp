#include "core/SettingsDocument.h"
#include "core/BoundedXmlReader.h"
#include "core/RawXmlElements.h"
#include "core/Utf8Text.h"
#include <cstring>
#include <iterator>
#include <string_view>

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

    /** The element the writer writes for a value stored as XML: its markup inside. */
    juce::String makeMarkupElement (const juce::String& name, const juce::String& markup)
    {
        juce::MemoryOutputStream out;
        out << "<" << valueTag << " " << nameAttribute << "=\"";
        writeAttributeValue (out, name);
        out << "\">" << markup << "</" << valueTag << ">";
        return out.toUTF8();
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

    // The value elements as the bytes hold them, found by a scan that has to agree with the
    // reader: one element for each the reader kept, in the same order. The reader's text ends at
    // a zero byte.
    const auto* text = static_cast<const char*> (data);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes));
    const auto scanned = RawXmlElements::findChildren (std::string_view (text, zero != nullptr ? (size_t) (zero - text) : numBytes), valueTag);
    const auto valueElements = document->getChildWithTagNameIterator (valueTag);
    const bool scanAgrees = scanned.has_value() && scanned->size() == (size_t) std::distance (valueElements.begin(), valueElements.end());

    Contents contents;
    size_t index = 0;
    for (auto* e : valueElements)
    {
        const auto raw = scanAgrees ? std::optional<std::string_view> ((*scanned)[index]) : std::nullopt;
        ++index;

        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        const auto* content = e->getFirstChildElement();
        const bool isMarkup = content != nullptr && content->isTextElement();
        const auto value = isMarkup ? content->getText() : e->getStringAttribute (valueAttribute);
        contents.values.set (name, value);

        // Were the scan ever to disagree, a value stored as XML is still written back as XML.
        if (raw.has_value())
            contents.elements[name] = { value, juce::String::fromUTF8 (raw->data(), (int) raw->size()) };
        else if (isMarkup)
            contents.elements[name] = { value, makeMarkupElement (name, value) };
        else
            contents.elements.erase (name);
    }

    return contents;
}

std::optional<juce::MemoryBlock> SettingsDocument::write (const juce::StringPairArray& values, const Elements& elements)
{
    if (values.size() > maxValues)
        return {};

    const auto& keys = values.getAllKeys();
    const auto& texts = values.getAllValues();

    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" << fileTag << ">\n";

    for (int i = 0; i < keys.size(); ++i)
    {
        // A value goes back as the element it was read from while it is unchanged; any other is
        // written as text, also one the plug-in set that reads as XML (it sets paths and numbers).
        if (const auto element = elements.find (keys[i]); element != elements.end() && element->second.value == texts[i])
        {
            out << "  " << element->second.text << "\n";
        }
        else
        {
            out << "  <" << valueTag << " " << nameAttribute << "=\"";
            writeAttributeValue (out, keys[i]);
            out << "\" " << valueAttribute << "=\"";
            writeAttributeValue (out, texts[i]);
            out << "\"/>\n";
        }

        // Past the bound, nothing more can make the text readable.
        if (out.getDataSize() > maxBytes)
            return {};
    }

    out << "</" << fileTag << ">\n";

    // The one judge of what reads back is the reader: an element kept goes back inside another
    // root, and nothing written may be refused at the next start.
    if (out.getDataSize() > maxBytes || ! read (out.getData(), out.getDataSize()).has_value())
        return {};

    return out.getMemoryBlock();
}

#pragma once

#include <juce_core/juce_core.h>
#include <map>
#include <optional>

/** The text of the per-user settings file, in the framework's XML properties format (a
    "PROPERTIES" element with one "VALUE" element per key): read as untrusted input, and written
    only in a form that reads back.

    Reading goes through the bounded XML reader, which keeps nothing but the properties element,
    its value elements, their key and value and the content of a value stored as XML (a deeply
    nested file would overflow the stack, and names from the file would pile up in the
    framework's pool of names). More than maxValues value elements, or more than maxBytes of
    text, make the text unreadable rather than cut.

    A value may be stored as XML inside its element instead of as its "val" attribute (the
    framework's format does this for a value that reads as XML). Such a value is the content's
    markup as the text holds it.

    Each value element is kept as the text holds it, byte for byte, and a value that is still
    the one read is written back as that element: the file keeps what other programs and earlier
    versions wrote (the references to control characters an earlier version wrote, which read as
    U+FFFD, or a value stored as XML) for every key a save does not change. A value set anew is
    written as text.

    The writer writes text in UTF-8 and escapes only what XML requires in a quoted value ('&',
    '<', '"', and tabs and line ends, which would otherwise read as blanks), so a value comes back
    no longer than it was read, whatever its characters; a character XML cannot hold is written
    as U+FFFD. What it writes must read back: text over maxBytes, or that the reader refuses for
    any other reason, is not written at all.

    Any thread; no state. */
class SettingsDocument
{
public:
    /** Far above what the keys of this maker's products need (about a kilobyte). */
    static constexpr size_t maxBytes = 1024 * 1024;

    /** Far above the keys this maker's products keep in the file (about ten). */
    static constexpr int maxValues = 1024;

    /** A value element as a text holds it, and the value read from it. */
    struct Element
    {
        juce::String value;
        juce::String text; // from its '<' to the '>' that ends it

        bool operator== (const Element& other) const { return value == other.value && text == other.text; }
    };

    using Elements = std::map<juce::String, Element>;

    struct Contents
    {
        juce::StringPairArray values { false }; // keys compared with their case
        // The element each key's value was read from, as the text holds it.
        Elements elements;
    };

    /** The values of `numBytes` bytes of settings text, as the framework reads its format: an
        element without a key is passed over, the last of a key named twice holds, and a value
        stored as XML is its content's markup. Nothing when the text is longer than maxBytes, is
        refused by the bounded XML reader, has another root element or more than maxValues value
        elements. */
    static std::optional<Contents> read (const void* data, size_t numBytes);

    /** The text for `values`, where `elements` are the elements the values were read from: a
        key whose value still equals its element's is written as that element. Nothing when the
        text would not read back: more than maxValues values, or more than maxBytes of text. */
    static std::optional<juce::MemoryBlock> write (const juce::StringPairArray& values, const Elements& elements);
};

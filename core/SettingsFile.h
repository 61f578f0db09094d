#pragma once

#include <juce_core/juce_core.h>
#include <map>

/** The per-user settings file, in the framework's XML properties format (a "PROPERTIES"
    element with one "VALUE" element per key), read as untrusted input and never lost.

    The file is read on every instantiation of the plug-in, so a damaged one must not take each
    later load down with it: only a regular file of at most maxFileBytes is opened (a FIFO
    would block the load, a device never end), and only through the bounded XML reader, which
    keeps nothing but the properties element, its value elements, their key and value and the
    content of a value stored as XML (a deeply nested file would overflow the stack, and names
    from the file would pile up in the framework's pool of names).

    The file is shared with sibling products and may be edited by hand, so every key is kept,
    the ones this plug-in does not know included: a readable file comes back through a load and
    a save with every key and value. A file that cannot be read (it breaks one of the rules
    above, holds more than maxValues keys, or is not a settings document) is not cut to what
    could be read, nor overwritten: the values start empty, and before the next save writes a
    new file the old one is moved aside to getUnreadableCopy.

    A value may be stored as XML inside its element instead of as its "val" attribute (the
    framework's format does this for a value that reads as XML). Such a value is the content's
    markup as the file holds it, and it is written back as that same markup while it is
    unchanged; every other value, and one changed since, is written as text.

    Values are read and written through the PropertySet interface; a change marks the set for
    saving only when the value differs from the one held. Message thread. */
class SettingsFile : public juce::PropertySet
{
public:
    /** Far above what the keys of this maker's products need (about a kilobyte). */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    /** Far above the keys this maker's products keep in the file (about ten). */
    static constexpr int maxValues = 1024;

    /** Reads `file` when it is a readable settings file; otherwise starts empty. */
    explicit SettingsFile (const juce::File& file);

    const juce::File& getFile() const noexcept { return file; }

    /** Where an unreadable settings file is kept: beside it, with ".unreadable" added to its
        name. */
    static juce::File getUnreadableCopy (const juce::File& file);

    /** True when the file existed and its values were read. */
    bool wasRead() const noexcept { return read; }

    /** Writes every value when one has changed since the file was read or last written. A file
        at the path that is not a readable settings file (now, whatever it was when this one
        was read) is first moved to getUnreadableCopy, replacing an older copy; when that
        fails nothing is written, and nor is it when more than maxValues values are held (the
        file would not read back). The text goes to a temporary file beside the target that
        then replaces it. Returns false when a needed write failed or was not made. */
    bool saveIfNeeded();

    /** The root element of a settings file, or nullptr when the file is missing, is not a
        regular file, is larger than maxFileBytes, is refused by the bounded XML reader, has
        another root element or more than maxValues value elements. */
    static std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file);

private:
    void propertyChanged() override { needsWriting = true; }

    const juce::File file;
    bool read = false;
    bool needsWriting = false;
    // The keys whose value the file stored as XML, with that value's markup as read.
    std::map<juce::String, juce::String> markupValues;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};

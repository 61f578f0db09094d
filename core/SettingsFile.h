#pragma once

#include <juce_core/juce_core.h>

/** The per-user settings file, in the framework's XML properties format (a "PROPERTIES"
    element with one "VALUE" element per key), read as untrusted input.

    The file is read on every instantiation of the plug-in, so a damaged one must not take each
    later load down with it: only a regular file of at most maxFileBytes is opened (a FIFO
    would block the load, a device never end), and only through the bounded XML reader, which
    keeps nothing but the properties element, its value elements and their key and text (a
    deeply nested file would overflow the stack, and names from the file would pile up in the
    framework's pool of names). A file that breaks any of these rules, does not parse or has
    another root element counts as absent: the values start empty, and the next save replaces
    the file. A key whose value is stored as XML (the framework's format allows it; none of
    ours is) counts as absent, and every value is written as text.

    Values are read and written through the PropertySet interface; a change marks the set for
    saving only when the value differs from the one held. Message thread. */
class SettingsFile : public juce::PropertySet
{
public:
    /** Far above what the keys of this maker's products need (about a kilobyte). */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    /** Reads `file` when it is a readable settings file; otherwise starts empty. */
    explicit SettingsFile (const juce::File& file);

    const juce::File& getFile() const noexcept { return file; }

    /** True when the file existed and its values were read. */
    bool wasRead() const noexcept { return read; }

    /** Writes every value when one has changed since the file was read or last written. The
        text goes to a temporary file beside the target that then replaces whatever is at the
        path (an unreadable settings file included). Returns false when a needed write
        failed. */
    bool saveIfNeeded();

    /** The root element of a settings file, or nullptr when the file is missing, is not a
        regular file, is larger than maxFileBytes, is refused by the bounded XML reader or has
        another root element. */
    static std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file);

private:
    void propertyChanged() override { needsWriting = true; }

    const juce::File file;
    bool read = false;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};

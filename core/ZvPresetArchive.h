#pragma once

#include <juce_core/juce_core.h>

/** The preset file format: a ZIP archive with one entry holding the state XML as UTF-8 text.

    Building works in memory: the entry comes from the XML text, never from a file on disk.
    Reading treats the archive as hostile: the archive is read whole into memory up to a cap,
    the first entry (whatever its name; nothing is ever extracted) is inflated into memory and
    refused before inflating when it declares more than maxEntryBytes, inflating stops as soon
    as it passes the size the entry declared, and the text must be UTF-8 and parse within the
    bounded XML reader's limits. Inspecting reads only the ZIP directory at the end of the
    file, for a quick judgement of many files. Writing goes to a temporary file beside the
    target that replaces the target only once it is complete, so a failed write leaves the old
    file as it was.

    Any thread; no state. */
class ZvPresetArchive
{
public:
    /** Largest entry, inflated, that a preset may have. */
    static constexpr size_t maxEntryBytes = 16 * 1024 * 1024;
    /** Largest archive file read: the entry can only grow a little when deflated, plus room
        for the headers and the entry's name. */
    static constexpr size_t maxArchiveBytes = maxEntryBytes + 1024 * 1024;
    /** Compression of the entry (the framework's scale, 0 = stored .. 9). */
    static constexpr int compressionLevel = 1;

    /** What reading an archive found. Only `ok` carries a state. */
    enum class Status
    {
        ok,
        cannotRead,    // missing, not a regular file, or could not be opened
        tooLarge,      // the archive file is over maxArchiveBytes
        notAZip,       // no ZIP directory found
        noEntry,       // a ZIP without entries
        entryTooLarge, // the entry declares or inflates to more than maxEntryBytes
        damaged,       // the entry could not be read whole (truncated or corrupt data)
        notUtf8,       // the entry's text is not valid UTF-8
        notAPreset     // the text is no XML, or its root is not the state element
    };

    /** What the ZIP directory at the end of an archive file says, read without inflating
        anything. Only an `ok` directory's sizes are set. */
    struct Directory
    {
        Status status = Status::cannotRead;
        juce::int64 archiveBytes = 0; // the file's size
        juce::int64 entryBytes = 0;   // the entry's declared size, inflated
    };

    /** Judges a file by its ZIP directory alone, reading only the end of it (about 70 KB):
        `ok` when the directory is whole and consistent and lists exactly one entry, not
        encrypted, stored or deflated, named like a preset's entry (a name without folders
        ending in entryExtension, any letter case), whose sizes fit the file and maxEntryBytes.
        Reading may still refuse such a file; a file refused here is no preset this program
        wrote. Other ZIP files give notAPreset (other entries), noEntry, entryTooLarge or
        damaged; the rest as `read` says. */
    static Directory inspect (const juce::File& archive);

    /** inspect's judgement of the last `numBytes` bytes of an archive of `fileBytes` bytes
        (inspect reads no more than it needs). */
    static Directory inspectTail (const void* tail, size_t numBytes, juce::int64 fileBytes);

    /** The extension of the entry of a preset archive. */
    static constexpr const char* entryExtension = ".zvpreset";

    struct Contents
    {
        Status status = Status::cannotRead;
        std::unique_ptr<juce::XmlElement> state; // set only when status is ok
        juce::String entryName;                  // the first entry's name as stored (never used as a path)
    };

    /** Reads a preset file. `stateTag` is the root tag a preset must have (any letter case). */
    static Contents read (const juce::File& archive, const juce::String& stateTag);

    /** Reads a preset archive held in memory. */
    static Contents read (const void* data, size_t numBytes, const juce::String& stateTag);

    /** The state element from `numBytes` bytes of text that should be UTF-8 state XML (a
        preset's entry, a pasted text): ok, notUtf8 or notAPreset. */
    static Contents parseStateText (const void* data, size_t numBytes, const juce::String& stateTag);

    /** An archive with one entry named `entryName`, holding `state` in the framework's default
        XML text form (declaration, "\r\n" line ends), deflated at compressionLevel. */
    static juce::MemoryBlock build (const juce::XmlElement& state, const juce::String& entryName, juce::Time entryTime);

    /** Writes `bytes` to a hidden temporary file beside `target` and moves it over `target`
        once everything is written and flushed to disk. On failure the temporary file is
        removed, `target` is left as it was, and the result says what went wrong. */
    static juce::Result writeFile (const juce::File& target, const juce::MemoryBlock& bytes);

    /** Creates `file`, which must not exist yet, and writes `bytes` to it, all of them, flushed
        to disk; fails without following a link or writing into a file that is already there.
        A file it created but could not complete is removed again. */
    static juce::Result writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes);

    /** The temporary file writeFile uses for `target`: hidden (leading dot) and named so that
        no preset listing takes it for a preset. */
    static juce::File getTemporaryFileFor (const juce::File& target);

    /** A short description of a status, for logs and test output. */
    static juce::String describe (Status status);
};

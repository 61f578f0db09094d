#pragma once

#include "core/ZvZipReader.h"

/** Reads preset files: ZIP archives whose first entry, whatever its name, holds the state XML
    as UTF-8 text. The preset menu, the arrows and "Save" all go by what this says.

    The archive is treated as hostile. Both judging (inspect: the end of the file, for a quick
    judgement of many files; look: then the first bytes of the entry) and reading (read: the
    whole file in memory, up to a cap) take the entry that ZvZipReader finds in the same last
    bytes of the file, so a file judged a preset loads that same entry, and a file that loads
    was judged a preset. Reading refuses an entry
    declaring more than maxEntryBytes before inflating, inflates no more than it declares, checks
    its size and CRC-32 and parses the text with ZvPresetStateText; nothing is ever extracted.
    Building archives is ZvPresetArchiveBuilder's, writing them CrashSafeFileWriter's.

    Any thread; no state. */
class ZvPresetArchive
{
public:
    /** Largest entry, inflated, that a preset may have. */
    static constexpr size_t maxEntryBytes = 16 * 1024 * 1024;
    /** Largest archive file read: the entry can only grow a little when deflated, plus room
        for the headers, the directory and a comment. */
    static constexpr size_t maxArchiveBytes = maxEntryBytes + 1024 * 1024;

    /** What reading an archive found. Only `ok` carries a state. */
    enum class Status
    {
        ok,
        cannotRead,    // missing, not a regular file, or could not be opened
        tooLarge,      // the archive file is over maxArchiveBytes
        notAZip,       // no ZIP end record found
        readsTwoWays,  // two end records that each describe a directory
        noEntry,       // a ZIP without entries
        entryTooLarge, // the entry declares more than maxEntryBytes
        damaged,       // a directory or header that does not add up, or an entry whose data does not
                       // inflate to its declared size and CRC-32
        notUtf8,       // the entry's text is not valid UTF-8
        notAPreset     // the text is no XML, or its root is not the state element
    };

    /** What the end of an archive file says about it, read without inflating anything. Only an
        `ok` directory's sizes are set. */
    struct Directory
    {
        Status status = Status::cannotRead;
        juce::int64 archiveBytes = 0; // the file's size: what reading it reads
        juce::int64 entryBytes = 0;   // the entry's declared size: the most reading inflates
        ZvZipReader::Entry entry;     // all the directory says of the entry (where its local
                                      // header starts, for look)
    };

    /** Judges a file by its ZIP directory alone, reading at most ZvZipReader::tailBytes of it:
        `ok` when the first entry may hold a preset of up to maxEntryBytes. Reading may still
        refuse such a file for its data (damaged, notUtf8, notAPreset); a file refused here is
        refused by reading with the same status. */
    static Directory inspect (const juce::File& archive);

    /** inspect's judgement of the last `numBytes` bytes of an archive of `fileBytes` bytes. */
    static Directory inspectTail (const void* tail, size_t numBytes, juce::int64 fileBytes);

    /** The most of an entry's text that look inflates: blanks, a declaration as the plug-in
        writes it and the state's root tag fit in it several times over. */
    static constexpr size_t lookTextBytes = 256;
    /** The most of the file that look reads from the entry's local header on: the header, a
        name and extra field of the usual lengths and the deflated start of the text. */
    static constexpr size_t lookReadBytes = 4096;

    /** Judges a file that inspect found `ok` (its `directory`) by the first bytes of its entry,
        reading at most lookReadBytes of it from the entry's local header on: `ok` when they may
        begin a preset of root tag `stateTag` (ZvPresetStateText::judgeStart, on at most
        lookTextBytes of the text; an entry no longer than that is parsed whole), and also when
        the bytes read cannot tell (a local header far
        longer than usual, data that inflates to little at first). Anything else it answers is
        an archive that read refuses too, though read may give another status for it: a local
        header that does not agree with the directory (damaged), text that cannot begin a state
        (notUtf8, notAPreset), or a file that is no longer readable or within maxArchiveBytes. */
    static Status look (const juce::File& archive, const Directory& directory, const juce::String& stateTag);

    /** look's judgement of `numBytes` bytes of the archive, read from its file position
        `position` (at or before the entry's local header). */
    static Status lookAt (const void* bytes, size_t numBytes, juce::int64 position, const Directory& directory,
                          const juce::String& stateTag);

    /** inspect, then look when the directory passes, as the preset arrows judge a file: the
        directory whose status is the first refusal, or `ok`. Where the end of the file that
        inspect reads reaches back to the entry's local header (a small archive, such as every
        preset), look takes the same bytes from there instead of reading the file again. */
    static Directory judge (const juce::File& archive, const juce::String& stateTag);

    struct Contents
    {
        Status status = Status::cannotRead;
        std::unique_ptr<juce::XmlElement> state; // set only when status is ok
        juce::int64 entryStart = 0;              // where the entry the directory names starts and
        juce::int64 entryBytes = 0;              // its declared size, once the directory reads
    };

    /** Reads a preset file. `stateTag` is the root tag a preset must have (any letter case). */
    static Contents read (const juce::File& archive, const juce::String& stateTag);

    /** Reads a preset archive held in memory. */
    static Contents read (const void* data, size_t numBytes, const juce::String& stateTag);

    /** A short description of a status, for logs and test output. */
    static juce::String describe (Status status);

private:
    /** inspect's judgement, with the tail it read (empty when the file could not be read). */
    static Directory inspectReading (const juce::File& archive, juce::MemoryBlock& tail);
};

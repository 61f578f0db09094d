#pragma once

#include <juce_core/juce_core.h>

/** The one reader of ZIP archives: it decides what an archive holds, and reads the entry that
    counts. Judging a file by the end of it (the preset arrows, many files per press) and loading
    it (the whole file in memory) both go through findEntry on the same bytes, so what is judged
    is what is loaded; a look at the entry's first bytes (readEntryStart) reads its local header
    and data as loading does.

    Which end record counts. The end record stands in the last 22 + 65,535 bytes of the file,
    followed by its comment, and those bytes may hold more than one end-record signature;
    programs differ in which they take (the last one found, the one whose comment reaches the end
    of the file, ...), and a crafted archive shows each a different directory. Here a signature
    starts the end record when the record is whole and consistent: it and its comment lie within
    the file (bytes after the comment are tolerated), it describes an archive on one disk, and its
    directory lies within the last tailBytes of the file and ends exactly where the record
    starts. No such record: no archive this reader reads. Two: the archive reads two ways and is
    refused, whichever of them another program would take.

    What the archive holds is what its directory lists: exactly as many records as the end record
    counts, filling the directory to its last byte. The entry that counts is the first one,
    whatever its name; the others (such as the __MACOSX folder that zipping in the macOS Finder
    adds) are ignored. It must be stored or deflated, not encrypted, its declared sizes must fit
    the file before the directory and the caller's bound; readEntry then finds its data through
    its local header and inflates no more than the size the directory declares, refusing data
    that inflates to more or less than that, or whose CRC-32 differs from the directory's.

    Nothing is ever written or extracted, and no name in the archive is used. Any thread; no
    state. */
class ZvZipReader
{
public:
    enum class Status
    {
        ok,
        notAZip,       // no end-record signature where one can stand
        readsTwoWays,  // more than one consistent end record
        noEntry,       // an archive without entries
        entryTooLarge, // the first entry declares more than the caller allows
        damaged        // the end record, the directory, the local header or the entry's data is wrong
    };

    /** The first entry, as its directory record describes it. Only an `ok` entry's fields are set. */
    struct Entry
    {
        Status status = Status::notAZip;
        juce::int64 localHeaderStart = 0;
        juce::int64 compressedBytes = 0;
        juce::int64 inflatedBytes = 0;
        juce::int64 directoryStart = 0;
        juce::uint32 crc = 0;
        int method = 0;
    };

    /** The most directory an archive may have: a few hundred records, far more than any preset
        archive holds (one entry, three when zipped in the macOS Finder). */
    static constexpr size_t maxDirectoryBytes = 16 * 1024;
    static constexpr size_t endRecordBytes = 22;
    static constexpr size_t maxCommentBytes = 0xffff;
    /** The end of an archive that decides what it holds: the largest directory, its end record
        and the longest comment. */
    static constexpr size_t tailBytes = maxDirectoryBytes + endRecordBytes + maxCommentBytes;

    /** The first entry of an archive of `archiveBytes` bytes, judged from its last `numBytes`
        bytes at `tail` (of which only the last tailBytes count). An entry that inflates to more
        than `maxInflatedBytes` gives entryTooLarge. */
    static Entry findEntry (const void* tail, size_t numBytes, juce::int64 archiveBytes, juce::int64 maxInflatedBytes);

    /** Finds the first entry of the whole archive at `archive` as findEntry does, and inflates it
        into `inflated`: ok only when it inflates to exactly the declared size with the declared
        CRC-32. `entry` receives what findEntry found. */
    static Status readEntry (const void* archive, size_t numBytes, juce::int64 maxInflatedBytes,
                             juce::MemoryBlock& inflated, Entry& entry);

    /** The start of the entry that findEntry found, from `numBytes` bytes of the archive read at
        its file position `position` (at or before the entry's local header): checks the local
        header against the directory as readEntry does, then puts into `start` what the bytes
        hold of the entry's data, inflated, at most `maxInflatedBytes` and never past the size
        the directory declares. `damaged` when the local header does not agree with the
        directory (readEntry refuses the archive then); otherwise `ok` with `start` holding the
        first bytes readEntry inflates: fewer than asked, or none, when the bytes hold too little
        of the entry's data. Neither the rest of the data nor the CRC-32 is checked. */
    static Status readEntryStart (const void* bytes, size_t numBytes, juce::int64 position, const Entry& entry,
                                  size_t maxInflatedBytes, juce::MemoryBlock& start);
};

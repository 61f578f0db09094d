#pragma once

#include <juce_core/juce_core.h>
#include <string>
#include <vector>

/** ZIP archives written field by field, so that tests and benchmarks can build the ones other
    programs write (the macOS Finder's, with data descriptors and a __MACOSX folder) and ones that
    lie on purpose. */
namespace kerfmill::test
{
    /** The raw deflate stream of `content`, as an entry of a ZIP archive holds it. */
    juce::MemoryBlock deflateRaw (const juce::MemoryBlock& content);

    /** The CRC-32 of `bytes`, as a ZIP directory records it. */
    juce::uint32 crcOf (const juce::MemoryBlock& bytes);

    juce::MemoryBlock bytesOf (const std::string& text);

    /** Appends the parts of a ZIP archive one by one; what they say is up to the caller. */
    class ZipCrafter
    {
    public:
        static constexpr juce::uint16 stored = 0, deflated = 8;

        /** What a directory record says about an entry; addEntry fills it with the truth. */
        struct Entry
        {
            std::string name;
            juce::uint16 method = deflated, flags = 0;
            juce::uint32 crc = 0, compressedBytes = 0, inflatedBytes = 0, localHeaderStart = 0;
        };

        /** Appends a local header and the entry's data: `content` deflated or stored. With
            `dataDescriptor` the local header carries no CRC or sizes and a data descriptor
            follows the data, as the macOS Finder writes. */
        Entry addEntry (const std::string& name, const juce::MemoryBlock& content, juce::uint16 method = deflated,
                        bool dataDescriptor = false);

        /** Appends one directory record per entry; returns where the first one starts. */
        juce::uint32 addDirectory (const std::vector<Entry>& entries);

        /** Appends an end record; the comment's bytes, if any, are for the caller to append. */
        void addEndRecord (juce::uint16 numEntries, juce::uint32 directoryStart, juce::uint32 directoryBytes,
                           juce::uint16 commentBytes = 0);

        /** Appends a directory for `entries` and the end record that points at it. */
        void finish (const std::vector<Entry>& entries);

        void addBytes (const juce::MemoryBlock& bytes) { archive.append (bytes.getData(), bytes.getSize()); }
        juce::uint32 getPosition() const noexcept { return (juce::uint32) archive.getSize(); }
        const juce::MemoryBlock& getArchive() const noexcept { return archive; }

        /** The bytes of a directory record for `entry`, as addDirectory writes them. */
        static juce::MemoryBlock directoryRecord (const Entry& entry);

        /** The bytes of an end record, as addEndRecord writes them. */
        static juce::MemoryBlock endRecord (juce::uint16 numEntries, juce::uint32 directoryStart,
                                            juce::uint32 directoryBytes, juce::uint16 commentBytes);

    private:
        juce::MemoryBlock archive;
    };

    /** A whole archive of `entries` (name and content, each deflated), as an archiver writes one. */
    juce::MemoryBlock zipOf (const std::vector<std::pair<std::string, juce::MemoryBlock>>& entries);

    /** `content` zipped as the macOS Finder zips a file named `name`: the entry with a data
        descriptor (no sizes in its local header), then a __MACOSX folder holding the file's
        resource fork as an entry of its own. */
    juce::MemoryBlock zippedInTheFinder (const std::string& name, const juce::MemoryBlock& content);

    /** The largest entry a preset may hold, of zeros: deflated, about 16 KB. */
    const juce::MemoryBlock& sixteenMebibytesOfZeros();

    /** An archive that reads two ways: its end record, whose comment reaches the end of the file,
        lists one small entry holding `smallContent`; inside that comment lies a second end record
        with a directory of its own, which lists an entry inflating to 16 MiB of zeros. A reader
        taking the last end-record signature it finds reads the large entry; one taking the end
        record whose comment reaches the end of the file reads the small one, as `commentPadding`
        bytes (at least one) after the second end record keep it from reaching there. */
    juce::MemoryBlock archiveReadingTwoWays (const juce::MemoryBlock& smallContent, size_t commentPadding = 1);

    /** An archive whose directory lists an entry holding `content` and a stored entry whose data
        holds a directory of its own, listing an entry inflating to 16 MiB of zeros, and an end
        record pointing at it: a reader that finds the first end record from the front reads the
        large entry. */
    juce::MemoryBlock archiveWithAnEndRecordInItsData (const juce::MemoryBlock& content);
}

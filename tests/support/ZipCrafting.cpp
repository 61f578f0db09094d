/*
 * Builds ZIP archives byte by byte for tests: ZipCrafter appends local entries to its archive and
 * returns for each an Entry with its CRC, sizes and header offset, which the directory and end
 * records later repeat. A well-formed archive needs entries first, then addDirectory over their
 * Entries, then an end record; finish does the last two in one call. The record builders can also
 * be called alone, so a test can place directories and end records wherever it likes. zipOf makes
 * an ordinary archive, while the other builders make archives whose layout leaves a reader a
 * choice of directories.
 */
#include "support/ZipCrafting.h"
#include <zlib.h>

namespace kerfmill::test
{
    namespace
    {
        constexpr juce::uint32 localHeaderSignature = 0x04034b50, directorySignature = 0x02014b50,
                               endSignature = 0x06054b50, dataDescriptorSignature = 0x08074b50;
        constexpr juce::uint16 versionNeeded = 20, dataDescriptorFlag = 8;
        constexpr int highestCompression = 9;

        // The casts keep each bit pattern; the stream writes shorts and ints little-endian, the
        // byte order of every ZIP field.
        void put16 (juce::MemoryOutputStream& out, juce::uint16 value) { out.writeShort ((short) value); }
        void put32 (juce::MemoryOutputStream& out, juce::uint32 value) { out.writeInt ((int) value); }
    }

    juce::MemoryBlock deflateRaw (const juce::MemoryBlock& content)
    {
        juce::MemoryBlock compressed;
        {
            // The inner scope matters: the deflater is destroyed first and writes its final block
            // into `out`, then out's destructor sets `compressed` to the bytes written; returning
            // before both would give an incomplete stream.
            juce::MemoryOutputStream out (compressed, false);
            // windowBitsRaw gives bare deflate data with no zlib or gzip wrapper, the form a
            // deflated ZIP entry holds.
            juce::GZIPCompressorOutputStream deflater (out, highestCompression, juce::GZIPCompressorOutputStream::windowBitsRaw);
            deflater.write (content.getData(), content.getSize());
        }
        return compressed;
    }

    juce::uint32 crcOf (const juce::MemoryBlock& bytes)
    {
        // crc32 (0, nullptr, 0) yields zlib's starting value, and the sum then runs over the whole
        // block in one call.
        return (juce::uint32) ::crc32 (::crc32 (0, nullptr, 0), static_cast<const Bytef*> (bytes.getData()),
                                       (uInt) bytes.getSize());
    }

    juce::MemoryBlock bytesOf (const std::string& text)
    {
        // Copies the string's bytes without a terminating zero.
        return { text.data(), text.size() };
    }

    ZipCrafter::Entry ZipCrafter::addEntry (const std::string& name, const juce::MemoryBlock& content,
                                            juce::uint16 method, bool dataDescriptor)
    {
        // Only deflated entries are compressed; any other method stores the content as given.
        const auto data = method == deflated ? deflateRaw (content) : content;

        Entry entry;
        entry.name = name;
        entry.method = method;
        entry.flags = dataDescriptor ? dataDescriptorFlag : 0;
        // The CRC and inflated size describe the original content and the compressed size the
        // bytes actually written, so for 16 MiB of zeros the two sizes differ widely.
        entry.crc = crcOf (content);
        entry.compressedBytes = (juce::uint32) data.getSize();
        entry.inflatedBytes = (juce::uint32) content.getSize();
        // Taken before anything is written, so it is the offset of this entry's local header,
        // which its directory record must repeat.
        entry.localHeaderStart = getPosition();

        // True appends, so each entry follows the one before it.
        juce::MemoryOutputStream out (archive, true);
        put32 (out, localHeaderSignature);
        put16 (out, versionNeeded);
        put16 (out, entry.flags);
        put16 (out, entry.method);
        put32 (out, 0); // time and date
        // With a data descriptor the header leaves CRC and sizes zero and the real values follow
        // the data instead, behind their own signature, as the flag set above announces.
        put32 (out, dataDescriptor ? 0 : entry.crc);
        put32 (out, dataDescriptor ? 0 : entry.compressedBytes);
        put32 (out, dataDescriptor ? 0 : entry.inflatedBytes);
        // The name length is cut to 16 bits.
        put16 (out, (juce::uint16) name.size());
        put16 (out, 0); // extra field
        out.write (name.data(), name.size());
        out.write (data.getData(), data.getSize());

        if (dataDescriptor)
        {
            put32 (out, dataDescriptorSignature);
            put32 (out, entry.crc);
            put32 (out, entry.compressedBytes);
            put32 (out, entry.inflatedBytes);
        }

        return entry;
    }

    juce::MemoryBlock ZipCrafter::directoryRecord (const Entry& entry)
    {
        juce::MemoryBlock record;
        juce::MemoryOutputStream out (record, false);
        put32 (out, directorySignature);
        // The same value stands for both the version made by and the version needed.
        put16 (out, versionNeeded); // made by
        put16 (out, versionNeeded);
        put16 (out, entry.flags);
        put16 (out, entry.method);
        put32 (out, 0); // time and date
        put32 (out, entry.crc);
        put32 (out, entry.compressedBytes);
        put32 (out, entry.inflatedBytes);
        put16 (out, (juce::uint16) entry.name.size());
        // The four 16-bit fields after the name length are all zero, so these records carry no
        // extra field or comment; a record is 46 bytes plus the name.
        for (int i = 0; i < 4; ++i)
            put16 (out, 0); // extra field, comment, disk, internal attributes
        put32 (out, 0);     // external attributes
        // Points back at the local header addEntry recorded, the link a reader follows from
        // directory to data.
        put32 (out, entry.localHeaderStart);
        out.write (entry.name.data(), entry.name.size());
        // flush sets `record`'s size to the bytes written before it is returned, since out's
        // destructor runs only after the return value is formed.
        out.flush();
        return record;
    }

    juce::uint32 ZipCrafter::addDirectory (const std::vector<Entry>& entries)
    {
        // The start is returned so a caller can take the directory's size as getPosition() −
        // start, as finish does.
        const auto start = getPosition();
        for (const auto& entry : entries)
            addBytes (directoryRecord (entry));
        return start;
    }

    juce::MemoryBlock ZipCrafter::endRecord (juce::uint16 numEntries, juce::uint32 directoryStart,
                                             juce::uint32 directoryBytes, juce::uint16 commentBytes)
    {
        juce::MemoryBlock record;
        juce::MemoryOutputStream out (record, false);
        put32 (out, endSignature);
        put16 (out, 0); // this disk
        put16 (out, 0); // the directory's disk
        // The entry count appears twice, once for this disk and once in all; these archives are a
        // single disk.
        put16 (out, numEntries);
        put16 (out, numEntries);
        put32 (out, directoryBytes);
        put32 (out, directoryStart);
        // Only the comment's length is written; the comment bytes are whatever the caller appends
        // after this 22-byte record.
        put16 (out, commentBytes);
        out.flush();
        return record;
    }

    void ZipCrafter::addEndRecord (juce::uint16 numEntries, juce::uint32 directoryStart, juce::uint32 directoryBytes,
                                   juce::uint16 commentBytes)
    {
        addBytes (endRecord (numEntries, directoryStart, directoryBytes, commentBytes));
    }

    void ZipCrafter::finish (const std::vector<Entry>& entries)
    {
        const auto start = addDirectory (entries);
        // The directory's size is measured from the position after it, and the entry count is cut
        // to 16 bits.
        addEndRecord ((juce::uint16) entries.size(), start, getPosition() - start);
    }

    juce::MemoryBlock zipOf (const std::vector<std::pair<std::string, juce::MemoryBlock>>& entries)
    {
        ZipCrafter zip;
        std::vector<ZipCrafter::Entry> listed;
        // Entries are written in the order given, and each Entry is kept for the directory finish
        // writes.
        for (const auto& [name, content] : entries)
            listed.push_back (zip.addEntry (name, content));
        zip.finish (listed);
        return zip.getArchive();
    }

    juce::MemoryBlock zippedInTheFinder (const std::string& name, const juce::MemoryBlock& content)
    {
        // The start of an AppleDouble file: a magic number, a version and a filler of zeros.
        static const unsigned char resourceFork[] = { 0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00, 'M', 'a', 'c', ' ',
                                                      'O', 'S', ' ', 'X', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };
        ZipCrafter zip;
        // The file itself is deflated with a data descriptor, followed by an empty stored folder
        // entry and a second deflated entry with a descriptor that holds the header bytes above
        // under a name built from the file's.
        const auto file = zip.addEntry (name, content, ZipCrafter::deflated, true);
        const auto folder = zip.addEntry ("__MACOSX/", {}, ZipCrafter::stored);
        const auto fork = zip.addEntry ("__MACOSX/._" + name, juce::MemoryBlock (resourceFork, sizeof (resourceFork)),
                                        ZipCrafter::deflated, true);
        zip.finish ({ file, folder, fork });
        return zip.getArchive();
    }

    const juce::MemoryBlock& sixteenMebibytesOfZeros()
    {
        // Built once on first use and shared by the archives below: 16 × 1024 × 1024 = 16777216
        // zero bytes.
        static const juce::MemoryBlock zeros (16 * 1024 * 1024, true);
        return zeros;
    }

    juce::MemoryBlock archiveReadingTwoWays (const juce::MemoryBlock& smallContent, size_t commentPadding)
    {
        ZipCrafter zip;
        const auto large = zip.addEntry ("large.zvpreset", sixteenMebibytesOfZeros());
        const auto small = zip.addEntry ("small.zvpreset", smallContent);
        const auto smallDirectory = zip.addDirectory ({ small });
        const auto smallDirectoryBytes = zip.getPosition() - smallDirectory;

        // The comment: the large entry's directory and an end record pointing at it, then padding.
        const auto largeRecord = ZipCrafter::directoryRecord (large);
        // The declared comment is the large directory record, one end record and the padding,
        // exactly what follows the first end record: "large.zvpreset" has 14 bytes, so the record
        // is 46 + 14 = 60 and, with no padding, the comment is 60 + 22 = 82 bytes, ending at the
        // archive's end.
        const auto commentBytes = largeRecord.getSize() + ZipCrafter::endRecord (0, 0, 0, 0).getSize() + commentPadding;
        // The comment length field is only 16 bits wide.
        jassert (commentBytes <= 0xffff);
        // This first end record lists only the small entry, and its comment covers everything
        // after it.
        zip.addEndRecord (1, smallDirectory, smallDirectoryBytes, (juce::uint16) commentBytes);

        const auto largeDirectory = zip.getPosition();
        zip.addBytes (largeRecord);
        // A second end record listing only the large entry; which of the two a reader settles on
        // decides whether it sees the small entry or the 16 MiB one.
        zip.addEndRecord (1, largeDirectory, (juce::uint32) largeRecord.getSize());
        // With padding, the second end record is no longer the archive's last 22 bytes, while the
        // first one's declared comment still ends exactly at the end.
        zip.addBytes (juce::MemoryBlock (commentPadding, true));
        return zip.getArchive();
    }

    juce::MemoryBlock archiveWithAnEndRecordInItsData (const juce::MemoryBlock& content)
    {
        ZipCrafter zip;
        const auto large = zip.addEntry ("large.zvpreset", sixteenMebibytesOfZeros());
        const auto preset = zip.addEntry ("p.zvpreset", content);

        const std::string junkName = "junk.bin";
        constexpr juce::uint32 localHeaderBytes = 30;
        // Where the junk entry's data will start: the current position plus a 30-byte local header
        // and the 8-byte name, since a stored entry's data follows its header directly.
        const auto junkDataStart = zip.getPosition() + localHeaderBytes + (juce::uint32) junkName.size();
        auto junk = ZipCrafter::directoryRecord (large);
        // This end record points at the junk data's own start, where the large entry's directory
        // record sits, so the data forms a complete directory and end record by itself.
        const auto end = ZipCrafter::endRecord (1, junkDataStart, (juce::uint32) junk.getSize(), 0);
        junk.append (end.getData(), end.getSize());

        // Stored, so those bytes appear in the archive unchanged; the directory finish writes
        // lists only the preset and the junk entry, and the large entry is reachable only through
        // the end record inside the data.
        const auto stored = zip.addEntry (junkName, junk, ZipCrafter::stored);
        zip.finish ({ preset, stored });
        return zip.getArchive();
    }
}

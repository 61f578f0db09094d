#include "core/ZvZipReader.h"
#include <zlib.h>

namespace
{
    constexpr juce::uint32 endRecordSignature = 0x06054b50;
    constexpr juce::uint32 directoryRecordSignature = 0x02014b50;
    constexpr juce::uint32 localHeaderSignature = 0x04034b50;
    constexpr size_t directoryRecordBytes = 46;
    constexpr size_t localHeaderBytes = 30;
    constexpr int storedMethod = 0, deflatedMethod = 8;
    constexpr juce::uint32 encryptedFlag = 1;
    // Set when the local header carries no CRC or sizes (a data descriptor follows the data).
    constexpr juce::uint32 dataDescriptorFlag = 8;
    constexpr int inflateChunkBytes = 1 << 20;

    // Where the fields stand in the end record, a directory record and a local header, as the
    // ZIP format (PKWARE's APPNOTE) lays them out.
    namespace endField
    {
        constexpr size_t disk = 4, directoryDisk = 6, entriesOnDisk = 8, entries = 10, directoryBytes = 12,
                         directoryStart = 16, commentBytes = 20;
    }

    namespace directoryField
    {
        constexpr size_t flags = 8, method = 10, crc = 16, compressedBytes = 20, inflatedBytes = 24, nameBytes = 28,
                         extraBytes = 30, commentBytes = 32, startDisk = 34, localHeaderStart = 42;
    }

    namespace localField
    {
        constexpr size_t flags = 6, method = 8, crc = 14, compressedBytes = 18, inflatedBytes = 22, nameBytes = 26,
                         extraBytes = 28;
    }

    /** Little-endian fields of a byte range; the caller checks that they lie within it. */
    struct Fields
    {
        const juce::uint8* data;

        juce::uint32 u16 (size_t at) const noexcept { return (juce::uint32) juce::ByteOrder::littleEndianShort (data + at); }
        juce::uint32 u32 (size_t at) const noexcept { return juce::ByteOrder::littleEndianInt (data + at); }
    };

    using Status = ZvZipReader::Status;

    /** The tail as findEntry reads it: the last bytes of an archive, `start` its file position. */
    struct Tail
    {
        Fields fields;
        size_t numBytes;
        juce::int64 start;

        /** True when a signature at `at` starts a whole and consistent end record. */
        bool isEndRecord (size_t at) const noexcept
        {
            const auto& f = fields;
            const auto directoryBytes = (juce::int64) f.u32 (at + endField::directoryBytes);
            const auto directoryStart = (juce::int64) f.u32 (at + endField::directoryStart);

            return at + ZvZipReader::endRecordBytes + f.u16 (at + endField::commentBytes) <= numBytes
                && f.u16 (at + endField::disk) == 0 && f.u16 (at + endField::directoryDisk) == 0
                && f.u16 (at + endField::entriesOnDisk) == f.u16 (at + endField::entries)
                && directoryBytes <= (juce::int64) ZvZipReader::maxDirectoryBytes
                && directoryStart >= start
                && directoryStart + directoryBytes == start + (juce::int64) at;
        }

        /** Where the end record starts, or why there is none to read. */
        Status findEndRecord (size_t& end) const noexcept
        {
            if (numBytes < ZvZipReader::endRecordBytes)
                return Status::notAZip;

            const auto lastStart = numBytes - ZvZipReader::endRecordBytes;
            const auto firstStart = lastStart > ZvZipReader::maxCommentBytes ? lastStart - ZvZipReader::maxCommentBytes : 0;
            auto signatures = 0, records = 0;

            for (auto at = lastStart + 1; at-- > firstStart;)
            {
                if (fields.u32 (at) != endRecordSignature)
                    continue;

                ++signatures;
                if (isEndRecord (at))
                {
                    if (++records > 1)
                        return Status::readsTwoWays;
                    end = at;
                }
            }

            if (records == 1)
                return Status::ok;
            return signatures > 0 ? Status::damaged : Status::notAZip;
        }
    };

    /** The first entry of the directory that ends at `end`, once every record of it has been
        walked. */
    ZvZipReader::Entry readDirectory (const Tail& tail, size_t end, juce::int64 maxInflatedBytes)
    {
        const auto& f = tail.fields;
        ZvZipReader::Entry entry;
        entry.status = Status::damaged;

        const auto numEntries = f.u16 (end + endField::entries);
        const auto directoryStart = (juce::int64) f.u32 (end + endField::directoryStart);
        const auto first = (size_t) (directoryStart - tail.start);

        // Exactly as many records as the end record counts, filling the directory.
        auto at = first;
        for (juce::uint32 i = 0; i < numEntries; ++i)
        {
            if (at + directoryRecordBytes > end || f.u32 (at) != directoryRecordSignature)
                return entry;

            at += directoryRecordBytes + f.u16 (at + directoryField::nameBytes) + f.u16 (at + directoryField::extraBytes)
                + f.u16 (at + directoryField::commentBytes);
        }

        if (at != end)
            return entry;

        if (numEntries == 0)
        {
            entry.status = Status::noEntry;
            return entry;
        }

        const auto flags = f.u32 (first + directoryField::flags);
        const auto method = (int) f.u16 (first + directoryField::method);
        const auto compressed = (juce::int64) f.u32 (first + directoryField::compressedBytes);
        const auto inflated = (juce::int64) f.u32 (first + directoryField::inflatedBytes);
        const auto localHeader = (juce::int64) f.u32 (first + directoryField::localHeaderStart);
        const auto nameBytes = (juce::int64) f.u16 (first + directoryField::nameBytes);

        if (f.u16 (first + directoryField::startDisk) != 0 || (flags & encryptedFlag) != 0
            || (method != storedMethod && method != deflatedMethod) || (method == storedMethod && compressed != inflated))
            return entry;

        // The local header, the entry's name and its data lie before the directory.
        if (localHeader + (juce::int64) localHeaderBytes + nameBytes + compressed > directoryStart)
            return entry;

        if (inflated > maxInflatedBytes)
        {
            entry.status = Status::entryTooLarge;
            return entry;
        }

        entry.status = Status::ok;
        entry.localHeaderStart = localHeader;
        entry.compressedBytes = compressed;
        entry.inflatedBytes = inflated;
        entry.directoryStart = directoryStart;
        entry.crc = f.u32 (first + directoryField::crc);
        entry.method = method;
        return entry;
    }

    /** Where the entry's data starts, through its local header, whose fixed part lies at
        `header`; -1 when the header does not agree with the directory. A reader that goes by
        local headers alone (one that streams the archive) must find the same entry with the
        same sizes. The caller has checked that the fixed part lies before the directory. */
    juce::int64 findData (const Fields& header, const ZvZipReader::Entry& entry)
    {
        if (header.u32 (0) != localHeaderSignature || (int) header.u16 (localField::method) != entry.method)
            return -1;

        if ((header.u16 (localField::flags) & dataDescriptorFlag) == 0
            && (header.u32 (localField::crc) != entry.crc
                || (juce::int64) header.u32 (localField::compressedBytes) != entry.compressedBytes
                || (juce::int64) header.u32 (localField::inflatedBytes) != entry.inflatedBytes))
            return -1;

        const auto dataStart = entry.localHeaderStart + (juce::int64) localHeaderBytes
                             + header.u16 (localField::nameBytes) + header.u16 (localField::extraBytes);
        return dataStart + entry.compressedBytes <= entry.directoryStart ? dataStart : -1;
    }

    /** True when the fixed part of the entry's local header lies before the directory, where
        findData may read it. */
    bool headerFits (const ZvZipReader::Entry& entry) noexcept
    {
        return entry.localHeaderStart + (juce::int64) localHeaderBytes <= entry.directoryStart;
    }

    /** Inflates exactly `inflated.getSize()` bytes from `compressed`; false when the data ends
        early, is broken, or would give more. */
    bool inflateInto (const juce::uint8* compressed, size_t compressedBytes, juce::MemoryBlock& inflated)
    {
        juce::MemoryInputStream source (compressed, compressedBytes, false);
        juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::deflateFormat);

        auto* destination = static_cast<char*> (inflated.getData());
        size_t done = 0;
        while (done < inflated.getSize())
        {
            const auto wanted = (int) juce::jmin ((size_t) inflateChunkBytes, inflated.getSize() - done);
            const auto numRead = inflater.read (destination + done, wanted);
            if (numRead <= 0)
                return false;
            done += (size_t) numRead;
        }

        // One byte more shows data that goes on past the declared size, at the cost of that byte.
        char beyond = 0;
        return inflater.read (&beyond, 1) <= 0;
    }

    juce::uint32 crcOf (const juce::MemoryBlock& bytes)
    {
        auto crc = ::crc32 (0, nullptr, 0);
        const auto* data = static_cast<const Bytef*> (bytes.getData());
        for (size_t done = 0; done < bytes.getSize();)
        {
            const auto n = juce::jmin ((size_t) inflateChunkBytes, bytes.getSize() - done);
            crc = ::crc32 (crc, data + done, (uInt) n);
            done += n;
        }
        return (juce::uint32) crc;
    }
}

ZvZipReader::Entry ZvZipReader::findEntry (const void* tailData, size_t numBytes, juce::int64 archiveBytes,
                                           juce::int64 maxInflatedBytes)
{
    Entry entry;
    if (tailData == nullptr || (juce::int64) numBytes > archiveBytes)
        return entry;

    // Only the last tailBytes decide, however much of the file the caller holds.
    const auto used = juce::jmin (numBytes, tailBytes);
    const Tail tail { { static_cast<const juce::uint8*> (tailData) + (numBytes - used) }, used,
                      archiveBytes - (juce::int64) used };

    size_t end = 0;
    entry.status = tail.findEndRecord (end);
    if (entry.status != Status::ok)
        return entry;

    return readDirectory (tail, end, maxInflatedBytes);
}

ZvZipReader::Status ZvZipReader::readEntry (const void* archive, size_t numBytes, juce::int64 maxInflatedBytes,
                                            juce::MemoryBlock& inflated, Entry& entry)
{
    inflated.reset();
    entry = findEntry (archive, numBytes, (juce::int64) numBytes, maxInflatedBytes);
    if (entry.status != Status::ok)
        return entry.status;

    const auto* bytes = static_cast<const juce::uint8*> (archive);
    const auto dataStart = headerFits (entry) ? findData ({ bytes + entry.localHeaderStart }, entry) : -1;
    if (dataStart < 0)
        return Status::damaged;

    const auto* data = bytes + dataStart;
    inflated.setSize ((size_t) entry.inflatedBytes);

    const auto complete = entry.method == storedMethod
                            ? (inflated.copyFrom (data, 0, (size_t) entry.compressedBytes), true)
                            : inflateInto (data, (size_t) entry.compressedBytes, inflated);

    if (! complete || crcOf (inflated) != entry.crc)
    {
        inflated.reset();
        return Status::damaged;
    }

    return Status::ok;
}

ZvZipReader::Status ZvZipReader::readEntryStart (const void* bytes, size_t numBytes, juce::int64 position,
                                                 const Entry& entry, size_t maxInflatedBytes, juce::MemoryBlock& start)
{
    start.reset();
    if (entry.status != Status::ok)
        return entry.status;

    if (! headerFits (entry))
        return Status::damaged;

    // Bytes that do not hold the whole fixed part of the local header tell nothing.
    const auto header = entry.localHeaderStart - position;
    if (bytes == nullptr || header < 0 || header + (juce::int64) localHeaderBytes > (juce::int64) numBytes)
        return Status::ok;

    const auto* range = static_cast<const juce::uint8*> (bytes);
    const auto dataStart = findData ({ range + header }, entry);
    if (dataStart < 0)
        return Status::damaged;

    // As much of the entry's data as the bytes hold, and no more of its text than it declares.
    const auto available = juce::jlimit ((juce::int64) 0, entry.compressedBytes,
                                         position + (juce::int64) numBytes - dataStart);
    const auto wanted = (size_t) juce::jmin ((juce::int64) maxInflatedBytes, entry.inflatedBytes);
    if (available == 0 || wanted == 0)
        return Status::ok;

    const auto* data = range + (dataStart - position);

    if (entry.method == storedMethod)
    {
        start.append (data, juce::jmin (wanted, (size_t) available));
        return Status::ok;
    }

    // Deflated data that ends early or breaks gives fewer bytes: what came before is the start
    // of what readEntry inflates, whether or not the rest of the entry is whole.
    juce::MemoryInputStream source (data, (size_t) available, false);
    juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::deflateFormat);
    start.setSize (wanted);
    size_t done = 0;
    while (done < wanted)
    {
        const auto numRead = inflater.read (static_cast<char*> (start.getData()) + done, (int) (wanted - done));
        if (numRead <= 0)
            break;
        done += (size_t) numRead;
    }

    start.setSize (done);
    return Status::ok;
}

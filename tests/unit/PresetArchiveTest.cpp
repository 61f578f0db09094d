#include <gtest/gtest.h>
#include "core/ZvPresetArchive.h"
#include "support/TestHelpers.h"
#include <cstring>
#include <sys/stat.h>

using namespace kerfmill::test;
using Status = ZvPresetArchive::Status;

namespace
{
    const juce::String stateTag = "KERFMILLFREE";
    constexpr juce::uint32 centralHeaderSignature = 0x02014b50;
    constexpr int centralCompressedSizeOffset = 20;
    constexpr int centralUncompressedSizeOffset = 24;

    juce::XmlElement makeState (const juce::String& presetName)
    {
        juce::XmlElement state (stateTag);
        state.setAttribute ("presetName", presetName);
        state.setAttribute ("grid_slicestep1", 4.0);
        state.createNewChildElement ("snapstate")->setAttribute ("seq_dir", 2.0);
        return state;
    }

    /** A ZIP with one entry holding `content` as it stands (not necessarily a state). */
    juce::MemoryBlock zipWithEntry (const juce::MemoryBlock& content, const juce::String& entryName = "p.zvpreset",
                                    int compression = ZvPresetArchive::compressionLevel)
    {
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (content, false), compression, entryName, juce::Time (2024, 0, 1, 12, 0));
        juce::MemoryBlock archive;
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
        out.flush();
        return archive;
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** A ZIP with an entry holding a small state under each of `entryNames`. */
    juce::MemoryBlock zipWithStates (const juce::StringArray& entryNames)
    {
        juce::ZipFile::Builder builder;
        for (const auto& name : entryNames)
            builder.addEntry (new juce::MemoryInputStream (bytesOf ("<KERFMILLFREE/>"), true), 1, name,
                              juce::Time (2024, 0, 1, 12, 0));

        juce::MemoryBlock archive;
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
        out.flush();
        return archive;
    }

    /** Rewrites a 32-bit field of the (only) central directory header. */
    juce::MemoryBlock withCentralField (juce::MemoryBlock archive, int fieldOffset, juce::uint32 value)
    {
        auto* data = static_cast<juce::uint8*> (archive.getData());
        for (size_t i = archive.getSize() - 4; i-- > 0;)
        {
            if (juce::ByteOrder::littleEndianInt (data + i) == centralHeaderSignature)
            {
                for (int b = 0; b < 4; ++b)
                    data[i + (size_t) fieldOffset + (size_t) b] = (juce::uint8) (value >> (8 * b));
                break;
            }
        }
        return archive;
    }

    juce::uint32 centralField (const juce::MemoryBlock& archive, int fieldOffset)
    {
        const auto* data = static_cast<const juce::uint8*> (archive.getData());
        for (size_t i = archive.getSize() - 4; i-- > 0;)
            if (juce::ByteOrder::littleEndianInt (data + i) == centralHeaderSignature)
                return juce::ByteOrder::littleEndianInt (data + i + (size_t) fieldOffset);
        return 0;
    }

    juce::MemoryBlock emptyZip()
    {
        juce::ZipFile::Builder builder;
        juce::MemoryBlock archive;
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
        out.flush();
        return archive;
    }

    juce::MemoryBlock validArchive()
    {
        return ZvPresetArchive::build (makeState ("kick"), "kick.zvpreset", juce::Time::getCurrentTime());
    }

    /** Just over the entry cap of spaces: deflates to a few kilobytes. */
    juce::MemoryBlock oversizedText()
    {
        juce::MemoryBlock text (ZvPresetArchive::maxEntryBytes + 1);
        text.fillWith (' ');
        return text;
    }

    /** Rewrites a 32-bit field of the end-of-directory record. */
    juce::MemoryBlock withEndField (juce::MemoryBlock archive, int fieldOffset, juce::uint32 value)
    {
        constexpr juce::uint32 endSignature = 0x06054b50;
        auto* data = static_cast<juce::uint8*> (archive.getData());
        for (size_t i = archive.getSize() - 4; i-- > 0;)
        {
            if (juce::ByteOrder::littleEndianInt (data + i) == endSignature)
            {
                for (int b = 0; b < 4; ++b)
                    data[i + (size_t) fieldOffset + (size_t) b] = (juce::uint8) (value >> (8 * b));
                break;
            }
        }
        return archive;
    }

    /** An archive comment after the end record, as some archivers add. */
    juce::MemoryBlock withComment (juce::MemoryBlock archive, const char* comment)
    {
        constexpr size_t commentLengthOffset = 20;
        const auto length = std::strlen (comment);
        auto* data = static_cast<juce::uint8*> (archive.getData());
        data[archive.getSize() - 22 + commentLengthOffset] = (juce::uint8) length;
        archive.append (comment, length);
        return archive;
    }

    /** Replaces the first byte of the entry's name in the directory record. */
    juce::MemoryBlock withNameStartingWith (juce::MemoryBlock archive, juce::uint8 byte)
    {
        constexpr size_t nameOffset = 46;
        auto* data = static_cast<juce::uint8*> (archive.getData());
        for (size_t i = archive.getSize() - 4; i-- > 0;)
        {
            if (juce::ByteOrder::littleEndianInt (data + i) == centralHeaderSignature)
            {
                data[i + nameOffset] = byte;
                break;
            }
        }
        return archive;
    }

    /** Writes `bytes` to a new `file`, which exists afterwards also when there are none. */
    bool writeArchiveFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        juce::FileOutputStream out (file);
        return out.openedOk() && (bytes.getSize() == 0 || out.write (bytes.getData(), bytes.getSize()));
    }

    struct HostileArchive
    {
        const char* name;
        std::function<juce::MemoryBlock()> make;
        Status expected;
    };

    void PrintTo (const HostileArchive& c, std::ostream* os) { *os << c.name; }

    class HostileArchives : public ::testing::TestWithParam<HostileArchive>
    {
    };

    class ArchiveDirectories : public ::testing::TestWithParam<HostileArchive>
    {
    };
}

TEST (PresetArchive, BuildsOneDeflatedEntryFromMemoryThatReadsBackAsTheSameState)
{
    const auto state = makeState ("kick");
    const auto archive = ZvPresetArchive::build (state, "kick.zvpreset", juce::Time (2024, 2, 3, 4, 5, 6));

    juce::MemoryInputStream in (archive, false);
    juce::ZipFile zip (in);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, "kick.zvpreset");

    // The entry is the framework's default XML text form: declaration first, CR LF line ends.
    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (0));
    const auto text = entry->readEntireStreamAsString();
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)" "\r\n"));
    EXPECT_EQ (text, state.toString());
    EXPECT_LT (centralField (archive, centralCompressedSizeOffset), centralField (archive, centralUncompressedSizeOffset));

    const auto read = ZvPresetArchive::read (archive.getData(), archive.getSize(), stateTag);
    ASSERT_EQ (read.status, Status::ok);
    EXPECT_TRUE (read.state->isEquivalentTo (&state, false));
}

TEST_P (HostileArchives, AreRefusedWithAClearStatusOrReadOnlyIntoMemory)
{
    const auto& c = GetParam();
    const auto folder = makeTempFolder ("hostile");
    const auto file = folder.getChildFile ("p.zip");
    const auto bytes = c.make();
    ASSERT_TRUE (writeArchiveFile (file, bytes));

    const auto read = ZvPresetArchive::read (file, stateTag);
    EXPECT_EQ (ZvPresetArchive::describe (read.status), ZvPresetArchive::describe (c.expected));
    EXPECT_EQ (read.state != nullptr, c.expected == Status::ok);

    // Nothing is ever extracted: whatever the entry's name, no file appears anywhere near.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "evil*"), 0);
}

INSTANTIATE_TEST_SUITE_P (
    PresetArchive, HostileArchives,
    ::testing::Values (
        HostileArchive { "EmptyFile", [] { return juce::MemoryBlock(); }, Status::notAZip },
        HostileArchive { "PlainText", [] { return bytesOf ("this is not an archive at all"); }, Status::notAZip },
        HostileArchive { "ZipWithoutEntries", [] { return emptyZip(); }, Status::noEntry },
        HostileArchive { "TruncatedHalfway",
                         [] { auto a = validArchive(); a.setSize (a.getSize() / 2); return a; },
                         Status::notAZip },
        HostileArchive { "EntryDataCutShort",
                         [] {
                             const auto a = validArchive();
                             return withCentralField (a, centralCompressedSizeOffset,
                                                      centralField (a, centralCompressedSizeOffset) / 2);
                         },
                         Status::damaged },
        HostileArchive { "EntryDeclaresMoreThanItHolds",
                         [] {
                             const auto a = validArchive();
                             return withCentralField (a, centralUncompressedSizeOffset,
                                                      centralField (a, centralUncompressedSizeOffset) + 10);
                         },
                         Status::damaged },
        HostileArchive { "EntryNotXml", [] { return zipWithEntry (bytesOf ("kick drum, 120 bpm")); }, Status::notAPreset },
        HostileArchive { "EntryXmlOfAnotherKind",
                         [] { return zipWithEntry (bytesOf ("<?xml version=\"1.0\"?><PATCH name=\"x\"/>")); },
                         Status::notAPreset },
        HostileArchive { "EntryEmpty", [] { return zipWithEntry ({}); }, Status::notAPreset },
        HostileArchive { "EntryNotUtf8",
                         [] {
                             juce::MemoryBlock text = bytesOf ("<KERFMILLFREE presetName=\"");
                             text.append ("\xff\xfe\xc3\x28", 4);
                             text.append ("\"/>", 3);
                             return zipWithEntry (text);
                         },
                         Status::notUtf8 },
        // A zero byte must not hide what follows it from the UTF-8 check.
        HostileArchive { "EntryWithAZeroByteBeforeAStrayLeadByte",
                         [] {
                             juce::MemoryBlock text = bytesOf ("<KERFMILLFREE presetName=\"x\"/>");
                             text.append ("\0\xf0", 2);
                             return zipWithEntry (text);
                         },
                         Status::notUtf8 },
        HostileArchive { "EntryWithAZeroByte",
                         [] {
                             juce::MemoryBlock text = bytesOf ("<KERFMILLFREE presetName=\"x\"/>");
                             text.append ("\0<more/>", 8);
                             return zipWithEntry (text);
                         },
                         Status::notAPreset },
        // The framework's parser would loop for ever on this one.
        HostileArchive { "EntryWithAnInstructionInsideAnElement",
                         [] { return zipWithEntry (bytesOf ("<?xml version=\"1.0\"?><KERFMILLFREE>a<?pi?>b</KERFMILLFREE>")); },
                         Status::notAPreset },
        HostileArchive { "EntryDeclaredOverTheCap", [] { return zipWithEntry (oversizedText()); }, Status::entryTooLarge },
        // A bomb that declares a small size: inflating stops just past what it declared.
        HostileArchive { "EntryInflatesOverTheCapDeclaringLittle",
                         [] { return withCentralField (zipWithEntry (oversizedText()), centralUncompressedSizeOffset, 100); },
                         Status::damaged },
        HostileArchive { "EntryNamedUpwards",
                         [] { return zipWithEntry (bytesOf (makeState ("a").toString()), "../../evil.zvpreset"); },
                         Status::ok },
        HostileArchive { "EntryNamedAbsolute",
                         [] { return zipWithEntry (bytesOf (makeState ("a").toString()), "/tmp/evil.zvpreset"); },
                         Status::ok },
        HostileArchive { "StoredEntryLowerCaseTag",
                         [] { return zipWithEntry (bytesOf ("<kerfmillfree presetName=\"x\"/>"), "x.zvpreset", 0); },
                         Status::ok }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_P (ArchiveDirectories, AreJudgedByTheDirectoryAloneAsPresetsOrNot)
{
    const auto& c = GetParam();
    const auto file = makeTempFolder ("directories").getChildFile ("p.zip");
    const auto bytes = c.make();
    ASSERT_TRUE (writeArchiveFile (file, bytes));

    const auto directory = ZvPresetArchive::inspect (file);
    EXPECT_EQ (ZvPresetArchive::describe (directory.status), ZvPresetArchive::describe (c.expected));

    // What the directory lets through, reading takes as a preset of the declared size.
    if (c.expected == Status::ok)
    {
        EXPECT_EQ (directory.archiveBytes, (juce::int64) bytes.getSize());
        EXPECT_EQ (directory.entryBytes, (juce::int64) centralField (bytes, centralUncompressedSizeOffset));
        EXPECT_EQ (ZvPresetArchive::read (file, stateTag).status, Status::ok);
    }
}

INSTANTIATE_TEST_SUITE_P (
    PresetArchive, ArchiveDirectories,
    ::testing::Values (
        HostileArchive { "Preset", [] { return validArchive(); }, Status::ok },
        HostileArchive { "PresetWithAnArchiveComment", [] { return withComment (validArchive(), "made by hand"); },
                         Status::ok },
        HostileArchive { "StoredPresetWithCapitalExtension",
                         [] { return zipWithEntry (bytesOf (makeState ("a").toString()), "KICK.ZVPRESET", 0); },
                         Status::ok },
        HostileArchive { "EmptyFile", [] { return juce::MemoryBlock(); }, Status::notAZip },
        HostileArchive { "PlainText", [] { return bytesOf ("this is not an archive at all"); }, Status::notAZip },
        HostileArchive { "TruncatedHalfway",
                         [] { auto a = validArchive(); a.setSize (a.getSize() / 2); return a; },
                         Status::notAZip },
        HostileArchive { "ZipWithoutEntries", [] { return emptyZip(); }, Status::noEntry },
        HostileArchive { "TwoEntries", [] { return zipWithStates ({ "a.zvpreset", "b.zvpreset" }); }, Status::notAPreset },
        HostileArchive { "EntryOfAnotherKind", [] { return zipWithEntry (bytesOf ("hello"), "readme.txt"); },
                         Status::notAPreset },
        HostileArchive { "EntryInAFolder", [] { return zipWithEntry (bytesOf ("<KERFMILLFREE/>"), "Kit/p.zvpreset"); },
                         Status::notAPreset },
        HostileArchive { "EntryNamedOnlyTheExtension",
                         [] { return zipWithEntry (bytesOf ("<KERFMILLFREE/>"), ".zvpreset"); },
                         Status::notAPreset },
        HostileArchive { "EntryNameNotUtf8", [] { return withNameStartingWith (validArchive(), 0xff); },
                         Status::notAPreset },
        // Deflated, a few kilobytes; inflated, more than a preset may hold.
        HostileArchive { "EntryDeclaredOverTheCap", [] { return zipWithEntry (oversizedText()); },
                         Status::entryTooLarge },
        HostileArchive { "EntryLargerThanTheArchive",
                         [] { return withCentralField (validArchive(), centralCompressedSizeOffset, 1u << 20); },
                         Status::damaged },
        HostileArchive { "StoredEntryWhoseSizesDisagree",
                         [] {
                             const auto a = zipWithEntry (bytesOf ("<KERFMILLFREE/>"), "x.zvpreset", 0);
                             return withCentralField (a, centralUncompressedSizeOffset, 100);
                         },
                         Status::damaged },
        HostileArchive { "DirectoryNotWhereTheEndRecordSaysIt",
                         [] {
                             constexpr int directoryOffsetField = 16;
                             const auto a = validArchive();
                             const auto* end = static_cast<const juce::uint8*> (a.getData()) + a.getSize() - 22;
                             return withEndField (a, directoryOffsetField,
                                                  juce::ByteOrder::littleEndianInt (end + directoryOffsetField) - 1);
                         },
                         Status::damaged }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (PresetArchive, RefusesFilesThatAreNoRegularFileOrTooLargeBeforeReadingThem)
{
    const auto folder = makeTempFolder ("special");
    EXPECT_EQ (ZvPresetArchive::read (folder, stateTag).status, Status::cannotRead);
    EXPECT_EQ (ZvPresetArchive::read (folder.getChildFile ("missing.zip"), stateTag).status, Status::cannotRead);

    // A FIFO would block a reader for ever.
    const auto fifo = folder.getChildFile ("fifo.zip");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (ZvPresetArchive::read (fifo, stateTag).status, Status::cannotRead);

    const auto huge = folder.getChildFile ("huge.zip");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out.setPosition ((juce::int64) ZvPresetArchive::maxArchiveBytes);
        out.writeByte (0);
    }
    EXPECT_EQ (ZvPresetArchive::read (huge, stateTag).status, Status::tooLarge);

    // The directory alone is judged by the same rules.
    for (const auto& [file, status] : { std::pair (folder, Status::cannotRead), std::pair (fifo, Status::cannotRead),
                                        std::pair (huge, Status::tooLarge) })
        EXPECT_EQ (ZvPresetArchive::inspect (file).status, status) << file.getFileName();
}

TEST (PresetArchive, WriteReplacesTheTargetWholeAndLeavesNoTemporaryFile)
{
    const auto folder = makeTempFolder ("write");
    const auto target = folder.getChildFile ("kick.zip");
    ASSERT_TRUE (target.replaceWithText ("old"));

    ASSERT_TRUE (ZvPresetArchive::writeFile (target, bytesOf ("new contents")).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "new contents");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // The temporary name is hidden and no preset listing's "*.zip" matches it.
    const auto temporary = ZvPresetArchive::getTemporaryFileFor (target);
    EXPECT_EQ (temporary.getParentDirectory(), folder);
    EXPECT_TRUE (temporary.getFileName().startsWithChar ('.'));
    EXPECT_FALSE (temporary.getFileName().matchesWildcard ("*.zip", true));
}

TEST (PresetArchive, WriteOntoAFolderFailsAndKeepsIt)
{
    const auto folder = makeTempFolder ("write");
    const auto target = folder.getChildFile ("kick.zip");
    ASSERT_TRUE (target.getChildFile ("inside.txt").create().wasOk());

    const auto result = ZvPresetArchive::writeFile (target, bytesOf ("new"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (target.getChildFile ("inside.txt").existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "core/PluginStateXml.h"
#include "core/ZvPresetArchive.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvPresetStateText.h"
#include "platform/CrashSafeFileWriter.h"
#include "support/TestHelpers.h"
#include "support/ZipCrafting.h"
#include <cstring>
#include <sys/stat.h>

using namespace kerfmill::test;
using Status = ZvPresetArchive::Status;

namespace
{
    const juce::String stateTag = "KERFMILLFREE";
    constexpr juce::uint32 directorySignature = 0x02014b50, endSignature = 0x06054b50;
    constexpr size_t directoryCrc = 16, directoryCompressedBytes = 20, directoryInflatedBytes = 24,
                     endDirectoryStart = 16, endCommentBytes = 20;

    juce::XmlElement makeState (const juce::String& presetName)
    {
        juce::XmlElement state (stateTag);
        state.setAttribute ("presetName", presetName);
        state.setAttribute ("grid_slicestep1", 4.0);
        state.createNewChildElement ("snapstate")->setAttribute ("seq_dir", 2.0);
        return state;
    }

    juce::MemoryBlock stateText (const juce::String& presetName = "a")
    {
        const auto text = makeState (presetName).toString();
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** A ZIP with one entry holding `content` as it stands (not necessarily a state), written by
        the framework's builder. */
    juce::MemoryBlock zipWithEntry (const juce::MemoryBlock& content, const juce::String& entryName = "p.zvpreset",
                                    int compression = ZvPresetArchiveBuilder::compressionLevel)
    {
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (content, false), compression, entryName, juce::Time (2024, 0, 1, 12, 0));
        juce::MemoryBlock archive;
        juce::MemoryOutputStream out (archive, false);
        builder.writeToStream (out, nullptr);
        out.flush();
        return archive;
    }

    juce::MemoryBlock validArchive()
    {
        return ZvPresetArchiveBuilder::build (makeState ("kick"), "kick.zvpreset", juce::Time::getCurrentTime());
    }

    /** Just over the entry cap of spaces: deflates to a few kilobytes. */
    juce::MemoryBlock oversizedText()
    {
        juce::MemoryBlock text (ZvPresetArchive::maxEntryBytes + 1);
        text.fillWith (' ');
        return text;
    }

    /** Two mebibytes of `pattern` over and over: the entry of an archive of another kind. */
    juce::MemoryBlock largeEntry (const std::string& pattern)
    {
        constexpr size_t largeEntryBytes = 2 * 1024 * 1024;
        juce::MemoryOutputStream out;
        while (out.getDataSize() < largeEntryBytes)
            out.write (pattern.data(), pattern.size());
        return out.getMemoryBlock();
    }

    /** Where the last `signature` starts. */
    size_t lastSignature (const juce::MemoryBlock& archive, juce::uint32 signature)
    {
        const auto* data = static_cast<const juce::uint8*> (archive.getData());
        for (size_t i = archive.getSize() - 4; i-- > 0;)
            if (juce::ByteOrder::littleEndianInt (data + i) == signature)
                return i;
        return 0;
    }

    juce::uint32 field32 (const juce::MemoryBlock& archive, size_t at)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const juce::uint8*> (archive.getData()) + at);
    }

    /** Rewrites a 32-bit field `offset` bytes into the last record of `signature`. */
    juce::MemoryBlock withField (juce::MemoryBlock archive, juce::uint32 signature, size_t offset,
                                 const std::function<juce::uint32 (juce::uint32)>& change)
    {
        const auto at = lastSignature (archive, signature) + offset;
        const auto value = change (field32 (archive, at));
        for (size_t b = 0; b < 4; ++b)
            static_cast<juce::uint8*> (archive.getData())[at + b] = (juce::uint8) (value >> (8 * b));
        return archive;
    }

    juce::MemoryBlock withComment (juce::MemoryBlock archive, juce::uint16 declaredBytes, const std::string& comment)
    {
        const auto at = lastSignature (archive, endSignature) + endCommentBytes;
        static_cast<juce::uint8*> (archive.getData())[at] = (juce::uint8) declaredBytes;
        static_cast<juce::uint8*> (archive.getData())[at + 1] = (juce::uint8) (declaredBytes >> 8);
        archive.append (comment.data(), comment.size());
        return archive;
    }

    /** An archive whose one entry holds `content` and whose directory says what `lie` makes of
        the truth. The entry carries a data descriptor, as the Finder writes it, so that its
        local header says nothing about sizes or CRC and only the data itself can give the lie
        away. */
    juce::MemoryBlock withLyingDirectory (const juce::MemoryBlock& content, const std::function<void (ZipCrafter::Entry&)>& lie)
    {
        ZipCrafter zip;
        auto entry = zip.addEntry ("p.zvpreset", content, ZipCrafter::deflated, true);
        lie (entry);
        zip.finish ({ entry });
        return zip.getArchive();
    }

    /** Writes `bytes` to a new `file`, which exists afterwards also when there are none. */
    bool writeArchiveFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        juce::FileOutputStream out (file);
        return out.openedOk() && (bytes.getSize() == 0 || out.write (bytes.getData(), bytes.getSize()));
    }

    /** An archive file, what judging it by its end says, what the look at its entry's first
        bytes then says, and what loading it finds. */
    struct ArchiveCase
    {
        const char* name;
        std::function<juce::MemoryBlock()> make;
        Status judged, looked, loaded;
    };

    void PrintTo (const ArchiveCase& c, std::ostream* os) { *os << c.name; }

    class Archives : public ::testing::TestWithParam<ArchiveCase>
    {
    };
}

TEST (PresetArchive, BuildsOneDeflatedEntryFromMemoryThatReadsBackAsTheSameState)
{
    const auto state = makeState ("kick");
    const auto archive = ZvPresetArchiveBuilder::build (state, "kick.zvpreset", juce::Time (2024, 2, 3, 4, 5, 6));

    juce::MemoryInputStream in (archive, false);
    juce::ZipFile zip (in);
    ASSERT_EQ (zip.getNumEntries(), 1);
    EXPECT_EQ (zip.getEntry (0)->filename, "kick.zvpreset");

    // The entry is the framework's default XML text form: declaration first, CR LF line ends.
    std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (0));
    const auto text = entry->readEntireStreamAsString();
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)" "\r\n"));
    EXPECT_EQ (text, state.toString());
    const auto record = lastSignature (archive, directorySignature);
    EXPECT_LT (field32 (archive, record + directoryCompressedBytes), field32 (archive, record + directoryInflatedBytes));

    const auto read = ZvPresetArchive::read (archive.getData(), archive.getSize(), stateTag);
    ASSERT_EQ (read.status, Status::ok);
    EXPECT_TRUE (read.state->isEquivalentTo (&state, false));
}

// The arrows judge a file by its end; loading reads it whole. Both take the entry the one ZIP
// reader finds: a file that loads is judged a preset, a file judged not to be one is refused
// by loading for the same reason, and what is judged is the entry that loads, whatever the
// archive was built to make other readers see. Nothing is ever extracted.
TEST_P (Archives, AreJudgedAndLoadedAsOne)
{
    const auto& c = GetParam();
    const auto folder = makeTempFolder ("archives");
    const auto file = folder.getChildFile ("p.zip");
    const auto bytes = c.make();
    ASSERT_TRUE (writeArchiveFile (file, bytes));

    const auto judged = ZvPresetArchive::inspect (file);
    const auto looked = ZvPresetArchive::look (file, judged, stateTag);
    const auto loaded = ZvPresetArchive::read (file, stateTag);
    EXPECT_EQ (ZvPresetArchive::describe (judged.status), ZvPresetArchive::describe (c.judged));
    EXPECT_EQ (ZvPresetArchive::describe (looked), ZvPresetArchive::describe (c.looked));
    EXPECT_EQ (ZvPresetArchive::describe (loaded.status), ZvPresetArchive::describe (c.loaded));
    EXPECT_EQ (loaded.state != nullptr, loaded.status == Status::ok);

    // The arrows' judgement is the two in one.
    const auto arrows = ZvPresetArchive::judge (file, stateTag);
    EXPECT_EQ (ZvPresetArchive::describe (arrows.status),
               ZvPresetArchive::describe (judged.status != Status::ok ? judged.status : looked));

    // The look refuses only what loading refuses, also when it is given the whole archive,
    // where it may see further than the bytes it reads of the file.
    if (looked != Status::ok)
        EXPECT_NE (loaded.status, Status::ok);
    if (ZvPresetArchive::lookAt (bytes.getData(), bytes.getSize(), 0, judged, stateTag) != Status::ok)
        EXPECT_NE (loaded.status, Status::ok);

    if (judged.status == Status::ok)
    {
        // The press's budget: the file read whole, and at most the declared size inflated.
        EXPECT_EQ (judged.archiveBytes, (juce::int64) bytes.getSize());
        EXPECT_EQ (loaded.entryStart, judged.entry.localHeaderStart);
        EXPECT_EQ (loaded.entryBytes, judged.entryBytes);
    }
    else
    {
        EXPECT_EQ (loaded.status, judged.status);
    }

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "evil*"), 0);
}

INSTANTIATE_TEST_SUITE_P (
    PresetArchive, Archives,
    ::testing::Values (
        // Presets, whatever the entry is called and whatever else the archive holds.
        ArchiveCase { "Preset", [] { return validArchive(); }, Status::ok, Status::ok, Status::ok },
        ArchiveCase { "WithAnArchiveComment", [] { return withComment (validArchive(), 12, "made by hand"); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "OneByteAfterTheEndRecord", [] { return withComment (validArchive(), 0, "x"); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "EntryNamedAXml", [] { return zipOf ({ { "a.xml", stateText() } }); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "ZippedInTheFinder", [] { return zippedInTheFinder ("b.zvpreset", stateText()); },
                      Status::ok, Status::ok, Status::ok },
        // The first entry counts: the second is no state at all.
        ArchiveCase { "TwoEntries", [] { return zipOf ({ { "a.zvpreset", stateText() }, { "b.zvpreset", bytesOf ("b") } }); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "EntryInAFolder", [] { return zipOf ({ { "Kit/p.zvpreset", stateText() } }); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "EntryNamedUpwards", [] { return zipWithEntry (stateText(), "../../evil.zvpreset"); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "EntryNamedAbsolute", [] { return zipWithEntry (stateText(), "/tmp/evil.zvpreset"); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "EntryNameNotUtf8", [] { return zipOf ({ { "\xff\xfe.zvpreset", stateText() } }); },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "StoredEntryLowerCaseTag", [] { return zipWithEntry (bytesOf ("<kerfmillfree presetName=\"x\"/>"), "x", 0); },
                      Status::ok, Status::ok, Status::ok },

        // Entries the directory lets through whose data is no preset.
        ArchiveCase { "EntryNotXml", [] { return zipWithEntry (bytesOf ("hello"), "readme.txt"); },
                      Status::ok, Status::notAPreset, Status::notAPreset },
        ArchiveCase { "EntryXmlOfAnotherKind", [] { return zipWithEntry (bytesOf ("<?xml version=\"1.0\"?><PATCH name=\"x\"/>")); },
                      Status::ok, Status::notAPreset, Status::notAPreset },
        ArchiveCase { "EntryEmpty", [] { return zipWithEntry ({}); }, Status::ok, Status::notAPreset, Status::notAPreset },
        ArchiveCase { "EntryNotUtf8", [] { return zipWithEntry (bytesOf ("<KERFMILLFREE presetName=\"\xff\xfe\xc3\x28\"/>")); },
                      Status::ok, Status::notUtf8, Status::notUtf8 },
        // A zero byte must not hide what follows it from the UTF-8 check.
        ArchiveCase { "EntryWithAZeroByteBeforeAStrayLeadByte",
                      [] { return zipWithEntry (bytesOf (std::string ("<KERFMILLFREE presetName=\"x\"/>\0\xf0", 32))); },
                      Status::ok, Status::notUtf8, Status::notUtf8 },
        ArchiveCase { "EntryWithAZeroByte",
                      [] { return zipWithEntry (bytesOf (std::string ("<KERFMILLFREE presetName=\"x\"/>\0<more/>", 38))); },
                      Status::ok, Status::notAPreset, Status::notAPreset },
        // The framework's parser would loop for ever on this one; it is well-formed XML.
        ArchiveCase { "EntryWithAnInstructionInsideAnElement",
                      [] { return zipWithEntry (bytesOf ("<?xml version=\"1.0\"?><KERFMILLFREE>a<?pi?>b</KERFMILLFREE>")); },
                      Status::ok, Status::ok, Status::ok },

        // Entries of other kinds whose first bytes show it, however large, and entries whose
        // first bytes the look cannot see far enough into to tell.
        ArchiveCase { "LargeStoredEntryOfAnotherKind",
                      [] { return zipWithEntry (largeEntry ("frame\n"), "log.txt", 0); },
                      Status::ok, Status::notAPreset, Status::notAPreset },
        ArchiveCase { "LargeDeflatedEntryOfAnotherKind",
                      [] { return zipWithEntry (largeEntry ("\x89PNG\r\n\x1a\n"), "a.png"); },
                      Status::ok, Status::notUtf8, Status::notUtf8 },
        ArchiveCase { "EntryStartingWithAByteOrderMark",
                      [] {
                          auto text = bytesOf ("\xef\xbb\xbf");
                          text.append (stateText().getData(), stateText().getSize());
                          return zipWithEntry (text);
                      },
                      Status::ok, Status::ok, Status::ok },
        ArchiveCase { "EntryNameLongerThanTheLookReads",
                      [] { return zipWithEntry (bytesOf ("hello"), juce::String::repeatedString ("n", 5000)); },
                      Status::ok, Status::ok, Status::notAPreset },
        ArchiveCase { "DeclarationLongerThanTheLookInflates",
                      [] {
                          const auto withoutHeader = juce::XmlElement::TextFormat().withoutHeader();
                          const auto text = "<?xml version=\"1.0\"" + std::string (1000, ' ') + "?>"
                                          + makeState ("a").toString (withoutHeader).toStdString();
                          return zipWithEntry (bytesOf (text));
                      },
                      Status::ok, Status::ok, Status::ok },

        // Directories that lie about the entry: its data gives them away.
        ArchiveCase { "EntryInflatesPastItsDeclaredSize",
                      [] { return withLyingDirectory (oversizedText(), [] (auto& e) { e.inflatedBytes = 100; }); },
                      Status::ok, Status::notAPreset, Status::damaged },
        ArchiveCase { "EntryInflatesShortOfItsDeclaredSize",
                      [] { return withLyingDirectory (stateText(), [] (auto& e) { e.inflatedBytes += 10; }); },
                      Status::ok, Status::ok, Status::damaged },
        ArchiveCase { "EntryWithABadCrc", [] { return withLyingDirectory (stateText(), [] (auto& e) { e.crc ^= 1; }); },
                      Status::ok, Status::ok, Status::damaged },
        ArchiveCase { "EntryDataCutShort",
                      [] { return withLyingDirectory (stateText(), [] (auto& e) { e.compressedBytes /= 2; }); },
                      Status::ok, Status::ok, Status::damaged },
        // Local headers that disagree with the directory: the CRC, the sizes, where it stands.
        ArchiveCase { "DirectoryCrcDisagreesWithTheLocalHeader",
                      [] { return withField (validArchive(), directorySignature, directoryCrc, [] (juce::uint32 v) { return v ^ 1; }); },
                      Status::ok, Status::damaged, Status::damaged },
        ArchiveCase { "DirectorySizeDisagreesWithTheLocalHeader",
                      [] { return withField (validArchive(), directorySignature, directoryInflatedBytes,
                                             [] (juce::uint32 v) { return v + 10; }); },
                      Status::ok, Status::damaged, Status::damaged },
        ArchiveCase { "LocalHeaderNotWhereTheDirectorySays",
                      [] {
                          ZipCrafter zip;
                          auto entry = zip.addEntry ("p.zvpreset", stateText());
                          const auto padding = zip.addEntry ("padding", bytesOf (std::string (1000, 'x')), ZipCrafter::stored);
                          entry.localHeaderStart = 1;
                          zip.finish ({ entry, padding });
                          return zip.getArchive();
                      },
                      Status::ok, Status::damaged, Status::damaged },

        // No archive, or one whose directory does not add up: refused by both without inflating.
        ArchiveCase { "EmptyFile", [] { return juce::MemoryBlock(); },
                      Status::notAZip, Status::notAZip, Status::notAZip },
        ArchiveCase { "PlainText", [] { return bytesOf ("this is not an archive at all"); },
                      Status::notAZip, Status::notAZip, Status::notAZip },
        ArchiveCase { "TruncatedHalfway", [] { auto a = validArchive(); a.setSize (a.getSize() / 2); return a; },
                      Status::notAZip, Status::notAZip, Status::notAZip },
        ArchiveCase { "ZipWithoutEntries", [] { return zipOf ({}); },
                      Status::noEntry, Status::noEntry, Status::noEntry },
        // Deflated, a few kilobytes; inflated, more than a preset may hold.
        ArchiveCase { "EntryDeclaredOverTheCap", [] { return zipWithEntry (oversizedText()); },
                      Status::entryTooLarge, Status::entryTooLarge, Status::entryTooLarge },
        ArchiveCase { "EntryLargerThanTheArchive",
                      [] { return withLyingDirectory (stateText(), [] (auto& e) { e.compressedBytes = 1u << 20; }); },
                      Status::damaged, Status::damaged, Status::damaged },
        ArchiveCase { "StoredEntryWhoseSizesDisagree",
                      [] { return withField (zipWithEntry (stateText(), "x", 0), directorySignature, directoryInflatedBytes,
                                             [] (juce::uint32) { return 100u; }); },
                      Status::damaged, Status::damaged, Status::damaged },
        ArchiveCase { "EncryptedEntry", [] { return withLyingDirectory (stateText(), [] (auto& e) { e.flags |= 1; }); },
                      Status::damaged, Status::damaged, Status::damaged },
        ArchiveCase { "DirectoryNotWhereTheEndRecordSaysIt",
                      [] { return withField (validArchive(), endSignature, endDirectoryStart, [] (juce::uint32 v) { return v - 1; }); },
                      Status::damaged, Status::damaged, Status::damaged },
        ArchiveCase { "DirectoryCountingMoreEntriesThanItHolds",
                      [] {
                          ZipCrafter zip;
                          const auto entry = zip.addEntry ("p.zvpreset", stateText());
                          const auto start = zip.addDirectory ({ entry });
                          zip.addEndRecord (2, start, zip.getPosition() - start);
                          return zip.getArchive();
                      },
                      Status::damaged, Status::damaged, Status::damaged },
        ArchiveCase { "DirectoryHoldingMoreEntriesThanItCounts",
                      [] {
                          ZipCrafter zip;
                          const auto entry = zip.addEntry ("p.zvpreset", stateText());
                          const auto start = zip.addDirectory ({ entry, entry });
                          zip.addEndRecord (1, start, zip.getPosition() - start);
                          return zip.getArchive();
                      },
                      Status::damaged, Status::damaged, Status::damaged },
        ArchiveCase { "CommentLongerThanTheFile", [] { return withComment (validArchive(), 100, "short"); },
                      Status::damaged, Status::damaged, Status::damaged },

        // Archives built to read two ways: a small entry one way, 16 MiB of zeros the other.
        ArchiveCase { "SecondEndRecordInTheComment", [] { return archiveReadingTwoWays (stateText()); },
                      Status::readsTwoWays, Status::readsTwoWays, Status::readsTwoWays },
        ArchiveCase { "SecondEndRecordInTheData", [] { return archiveWithAnEndRecordInItsData (stateText()); },
                      Status::readsTwoWays, Status::readsTwoWays, Status::readsTwoWays }),
    [] (const auto& info) { return std::string (info.param.name); });

// The look at an entry's first bytes refuses a text only when no text beginning with them
// loads: whatever follows (the rest of a real preset's text included), loading refuses too.
// Where the bytes end before that is certain the look lets the text through, and some
// completion of it loads.
TEST (PresetStateText, FirstBytesAreRefusedOnlyWhenEveryTextBeginningWithThemIs)
{
    KerfmillAudioProcessor processor;
    const auto preset = processor.getXmlStateForSaveingPreset().toString().toStdString();
    const auto rootStart = preset.find ("<" + std::string (PluginStateXml::stateTag));
    ASSERT_NE (rootStart, std::string::npos);
    const auto declaration = preset.substr (0, rootStart);
    const auto root = preset.substr (rootStart);
    const auto afterTag = root.substr (1 + std::strlen (PluginStateXml::stateTag));
    ASSERT_EQ (declaration.rfind ("<?xml ", 0), 0u);

    // The end tag names the element as its start tag does.
    auto afterLowerCaseTag = afterTag;
    const auto endTag = afterLowerCaseTag.rfind ("</" + std::string (PluginStateXml::stateTag));
    ASSERT_NE (endTag, std::string::npos);
    afterLowerCaseTag.replace (endTag + 2, std::strlen (PluginStateXml::stateTag), "kerfmillfree");

    struct Case
    {
        const char* name;
        std::string firstBytes;
        ZvPresetStateText::Status expected;
        std::string completion; // for a text let through: what makes it a preset that loads
    };

    using S = ZvPresetStateText::Status;
    const auto lookBytes = ZvPresetArchive::lookTextBytes;
    const Case cases[] = {
        { "the plug-in's preset text", preset, S::ok, "" },
        { "as far as the look inflates", preset.substr (0, lookBytes), S::ok, preset.substr (lookBytes) },
        { "without the declaration", root, S::ok, "" },
        { "the tag in lower case", "<kerfmillfree ", S::ok, afterLowerCaseTag },
        { "blanks around the declaration", " \t\r\n" + declaration + "\n\t <KERFMILLFREE ", S::ok, afterTag },
        { "an empty state element", "<KERFMILLFREE/>", S::ok, "" },
        { "nothing yet", "", S::ok, preset },
        { "blanks only", " \r\n\t", S::ok, preset },
        { "a declaration cut off", "<?xml version=\"1.0\" enc", S::ok, "oding=\"UTF-8\"?>" + root },
        { "the declaration's opening cut off", "<?xm", S::ok, "l version=\"1.0\"?>" + root },
        { "a lone '<'", "<", S::ok, PluginStateXml::stateTag + afterTag },
        { "the tag cut off", "<KERFMILL", S::ok, "FREE" + afterTag },
        { "a character cut off", "<!-- \xc3", S::ok, "\xa9 -->" + root },
        { "a byte-order mark", "\xef\xbb\xbf" + preset.substr (0, lookBytes), S::ok, preset.substr (lookBytes) },
        { "a comment first", "<!-- saved by hand --><KERFMILLFREE ", S::ok, afterTag },
        { "an instruction that is no declaration", "<?xml-stylesheet href=\"a\"?><KERFMILLFREE ", S::ok, afterTag },

        { "another root tag", "<?xml version=\"1.0\"?><PATCH name=\"x\">", S::notAPreset, {} },
        { "a tag that begins like the state tag", "<KERFMILLFREEX/>", S::notAPreset, {} },
        { "a tag the state tag begins with", "<KERFMILLFRE>", S::notAPreset, {} },
        { "the tag followed by what no start tag holds", "<KERFMILLFREE\"", S::notAPreset, {} },
        { "text", "kick drum, 120 bpm", S::notAPreset, {} },
        { "a document type first", "<!DOCTYPE x><KERFMILLFREE ", S::notAPreset, {} },
        { "the declaration in capitals", "<?XML version=\"1.0\"?><KERFMILLFREE ", S::notAPreset, {} },
        { "a ZIP archive", "PK\x03\x04", S::notAPreset, {} },
        { "a zero byte", std::string ("<KERFMILLFREE/>\0", 16), S::notAPreset, {} },
        { "not UTF-8", "<?xml version=\"1.0\" \xff?>", S::notUtf8, {} },
        { "a continuation byte first", "\x80<", S::notUtf8, {} },
    };

    const auto loads = [] (const std::string& text)
    {
        return ZvPresetStateText::parse (text.data(), text.size(), PluginStateXml::stateTag).status == S::ok;
    };

    for (const auto& c : cases)
    {
        const auto& bytes = c.firstBytes;
        EXPECT_EQ ((int) ZvPresetStateText::judgeStart (bytes.data(), bytes.size(), PluginStateXml::stateTag),
                   (int) c.expected) << c.name;

        if (c.expected == S::ok)
        {
            EXPECT_TRUE (loads (bytes + c.completion)) << c.name << ": " << bytes + c.completion;
            continue;
        }

        // Alone, before the rest of a preset after its tag, before a whole preset.
        for (const auto& text : { bytes, bytes + afterTag, bytes + preset })
        {
            EXPECT_FALSE (loads (text)) << c.name;

            // The XML reader's own rule holds of the reader alone, too.
            if (! PluginStateXml::mayBeginText (bytes.data(), bytes.size()))
                EXPECT_EQ (PluginStateXml::parseText (text.data(), text.size()), nullptr) << c.name;
        }
    }

    // Every start of a preset's text may begin one, to the last byte.
    for (size_t n = 0; n <= preset.size(); n += n < 2 * lookBytes ? 1 : 97)
        EXPECT_EQ (ZvPresetStateText::judgeStart (preset.data(), n, PluginStateXml::stateTag), S::ok) << n;
}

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

TEST (CrashSafeFileWriter, ReplacesTheTargetWholeAndLeavesNoTemporaryFile)
{
    const auto folder = makeTempFolder ("write");
    const auto target = folder.getChildFile ("kick.zip");
    ASSERT_TRUE (target.replaceWithText ("old"));

    ASSERT_TRUE (CrashSafeFileWriter::writeFile (target, bytesOf ("new contents")).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "new contents");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // The temporary name is hidden and no preset listing's "*.zip" matches it.
    const auto temporary = CrashSafeFileWriter::getTemporaryFileFor (target);
    EXPECT_EQ (temporary.getParentDirectory(), folder);
    EXPECT_TRUE (temporary.getFileName().startsWithChar ('.'));
    EXPECT_FALSE (temporary.getFileName().matchesWildcard ("*.zip", true));
}

TEST (CrashSafeFileWriter, EveryNameTheFileSystemHoldsIsWrittenAndShortNamesKeepTheirTemporaryName)
{
    // The longest name a file system of Linux holds, in bytes: UTF-8 names of it have fewer
    // characters.
    constexpr int maxNameBytes = 255;
    const auto repeated = [] (const char* utf8, int times)
    {
        juce::String text;
        for (int i = 0; i < times; ++i)
            text += juce::String::fromUTF8 (utf8);
        return text;
    };

    struct Case
    {
        const char* name;
        juce::String fileName;
    };

    const Case cases[] = {
        { "short", "kick.zip" },
        { "ASCII, 1 byte under the longest", juce::String::repeatedString ("a", maxNameBytes - 5) + ".zip" },
        { "ASCII, the longest", juce::String::repeatedString ("k", maxNameBytes - 4) + ".zip" },
        { "2-byte characters, the longest", repeated ("\xc3\xa9", 125) + "k.zip" },
        { "3-byte characters, the longest", repeated ("\xe2\x82\xac", 83) + "ab.zip" },
        { "4-byte characters, the longest", repeated ("\xf0\x9f\x8e\xb9", 62) + "abc.zip" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = makeTempFolder ("write");
        const auto target = folder.getChildFile (c.fileName);
        ASSERT_LE ((int) target.getFileName().getNumBytesAsUTF8(), maxNameBytes);
        // Not written by the framework, whose own temporary name would be too long.
        ASSERT_TRUE (CrashSafeFileWriter::writeNewFile (target, bytesOf ("old")).wasOk());

        ASSERT_TRUE (CrashSafeFileWriter::writeFile (target, bytesOf ("new contents")).wasOk());
        EXPECT_EQ (target.loadFileAsString(), "new contents");
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

        // Hidden, no preset, no longer than the file system allows, and made from the target's
        // name: whole where it fits, else its beginning cut at a character's boundary.
        const auto temporary = CrashSafeFileWriter::getTemporaryFileFor (target).getFileName();
        EXPECT_LE ((int) temporary.getNumBytesAsUTF8(), maxNameBytes);
        EXPECT_TRUE (temporary.startsWithChar ('.'));
        EXPECT_FALSE (temporary.matchesWildcard ("*.zip", true));
        const auto taken = temporary.substring (1).upToLastOccurrenceOf (".part-", false, false);
        EXPECT_TRUE (taken.isNotEmpty() && c.fileName.startsWith (taken)) << temporary;
        if (c.fileName == "kick.zip")
            EXPECT_TRUE (temporary.startsWith (".kick.zip.part-")) << temporary;
    }
}

TEST (CrashSafeFileWriter, WritingOntoAFolderFailsAndKeepsIt)
{
    const auto folder = makeTempFolder ("write");
    const auto target = folder.getChildFile ("kick.zip");
    ASSERT_TRUE (target.getChildFile ("inside.txt").create().wasOk());

    const auto result = CrashSafeFileWriter::writeFile (target, bytesOf ("new"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (target.getChildFile ("inside.txt").existsAsFile());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

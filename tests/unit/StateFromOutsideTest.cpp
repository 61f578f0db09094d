// State text from outside (host blocks, presets, pasted text): hostile values, bounds, names the
// format does not know, and documents the plug-in writes read back as they were.
#include "StateTestRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::state;

// Runs once for each hostile sample path: a FIFO, a directory, /dev/zero, a relative path and a
// Windows-style path. Each path is paired with non-finite, negative and overflowing numbers on the
// root and on a snapshot. The test then checks which values the processor keeps, that the path
// survives a save unchanged, that 40 blocks of playback stay finite, and that no sample is loaded.
TEST (State, HostileValuesAreContainedAndPlaybackStaysFinite)
{
    auto folder = makeTempFolder ("hostile");
    const auto fifo = folder.getChildFile ("pipe.wav");
    // If the named pipe cannot be made, the assertion ends the test at once, since the first case
    // depends on it existing.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    auto directory = folder.getChildFile ("dir.wav");
    // A directory with an audio file's extension: the path exists but names no file.
    directory.createDirectory();

    for (const auto& samplePath : { fifo.getFullPathName(), directory.getFullPathName(), juce::String ("/dev/zero"),
                                    juce::String ("relative/path.wav"), juce::String ("C:\\\\samples\\\\kick.wav") })
    {
        // A new processor for each path, so nothing from one case carries into the next.
        KerfmillAudioProcessor processor;
        ScriptedPlayHead playHead;
        // The play head is attached before prepareToPlay; its playing flag and advance calls drive
        // the transport the blocks below see.
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, 512);

        juce::XmlElement xml ("KERFMILLFREE");
        xml.setAttribute ("samplepath", samplePath);
        xml.setAttribute ("monomode", "nan");
        xml.setAttribute ("slice1", "-7");
        xml.setAttribute ("slice2", "1e300");
        xml.setAttribute ("slice3", "inf");
        xml.setAttribute ("sliceEnd", "-inf");
        xml.setAttribute ("grid_slicestep1", "-40");
        xml.setAttribute ("grid_volstep1", "nan");
        xml.setAttribute ("grid_volstep2", "1e38");
        xml.setAttribute ("grid_volstep3", "1e9999999999");    // an exponent too long for an int
        xml.setAttribute ("seq_dir", "99");
        xml.setAttribute ("seq_size", "-3");
        xml.setAttribute ("out_gain", "inf");
        xml.setAttribute ("ptrn_snap", "1e9");
        // A snapshot child with its own out-of-range and non-finite values; playback below runs
        // with whatever the load made of them.
        auto* snap = xml.createNewChildElement ("snapstate");
        snap->setAttribute ("seq_dir", "-5");
        snap->setAttribute ("seq_size", "400");
        snap->setAttribute ("grid_slicestep1", "-9");
        snap->setAttribute ("grid_sdivstep1", "77");
        snap->setAttribute ("grid_volstep1", "nan");
        snap->setAttribute ("seq_spd", "1e20");
        snap->setAttribute ("grid_volstep2", "-1e-99999999999");

        // A null, zero-sized block comes first; the test expects the processor to get through it
        // before the real load.
        processor.setStateInformation (nullptr, 0);
        juce::MemoryBlock block;
        // copyXmlToBinary puts the XML text behind the framework's header of a magic number and a
        // size, which setStateInformation reads back.
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        // The non-finite monomode text is stored as "0.0" in the tree's uistate child rather than
        // kept as it came.
        EXPECT_EQ (processor.getValueTreeState().state.getChildWithName ("uistate").getProperty ("monomode").toString(), "0.0");
        // NaN ends at 0, 1e38 ends at 2.0 (the top of the range, going by the expected value), and
        // an overflowing exponent ends at 0.
        EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::volStep), 0.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::volStep + 1), 2.0f);
        EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::volStep + 2), 0.0f);   // infinite counts as missing
        // ptrn_snap of 1e9 lands on 23, the highest index of the 24 snapshots.
        EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::patternSnap), 23.0f);
        // The loaded text is kept as it came, so saving it again reproduces it.
        EXPECT_EQ (processor.getXmlStateForSaveingPreset().getStringAttribute ("samplepath"), samplePath);

        pumpFor (50);
        playHead.playing = true;
        // 40 blocks of 512 samples is 20,480 samples, about 0.43 s at 48 kHz.
        for (int b = 0; b < 40; ++b)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            // Moves the scripted position on by one block, so each call sees later transport time.
            playHead.advance (512);
            // The assertion stops at the first non-finite sample and names the sample path of the
            // failing case.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << samplePath;
        }
        // A length of 0 shows that none of the hostile paths left a sample loaded.
        EXPECT_DOUBLE_EQ (processor.engine->getSampleLength(), 0.0) << samplePath;
    }
}

// For each of four extreme numbers, every root number and, together, every snapshot value is set.
// The state is loaded, saved, loaded into a second processor and saved again. Both saves must
// match, and the first must hold no inf or nan text.
TEST (State, NumbersBeyondWhatTheirValuesHoldSaveAlikeTwiceAndNeverAsInfinity)
{
    // About 3.4e39: a double holds it, but it overflows if narrowed to float.
    const auto tenTimesTheLargestFloat = juce::String (10.0 * (double) std::numeric_limits<float>::max());
    const juce::String numbers[] = { "1e300", "-1e300", "1e-300", tenTimesTheLargestFloat };

    // Every number the root carries (the version is not read), and every value a snapshot
    // holds; snapshot values are kept as text, so they go in together, into the first child.
    KerfmillAudioProcessor fresh;
    // A fresh processor's save is the base, so each case differs from it in the one value being
    // tested.
    const auto base = fresh.getXmlStateForSaveingPreset();
    // The root's numbers are monomode, slice points 1 to maxSlices, sliceEnd, and the processor's
    // stateParamIds.
    juce::StringArray rootNumbers { "monomode" };
    for (int n = 1; n <= SliceData::maxSlices; ++n)
        rootNumbers.add (SliceData::sliceId (n).toString());
    rootNumbers.add (SliceData::sliceEndId.toString());
    rootNumbers.addArray (fresh.stateParamIds);
    // The shared Kerfmill_ParamMaps instance supplies ids, the names of the snapshot values.
    const juce::SharedResourcePointer<Kerfmill_ParamMaps> snapshotIds;

    // Each load replaces everything the state carries, so two processors serve every case.
    KerfmillAudioProcessor loader, reloader;
    // Loads a copy, because loadStateFromXML takes a non-const pointer. It returns the processor's
    // next save.
    const auto saveAfterLoading = [] (KerfmillAudioProcessor& processor, const juce::XmlElement& state)
    {
        auto copy = state;
        processor.loadStateFromXML (&copy);
        auto saved = processor.getXmlStateForSaveingPreset();

        // The switch that plays is the one the save names.
        const auto mono = saved.getDoubleAttribute ("monomode") > 0.0;
        EXPECT_EQ (processor.engine->getSequencer().isMonoMode.load(), mono);
        return saved;
    };

    // The loader loads the case and the reloader loads the loader's save. Equal saves show the
    // first save reads back to itself.
    const auto check = [&] (const juce::XmlElement& state, const juce::String& what)
    {
        SCOPED_TRACE (what.toStdString());
        const auto first = saveAfterLoading (loader, state);
        const auto second = saveAfterLoading (reloader, first);
        const auto text = first.toString();
        // A case-insensitive search catches inf, -inf, Infinity and nan in any attribute of the
        // save.
        EXPECT_FALSE (text.containsIgnoreCase ("inf") || text.containsIgnoreCase ("nan"));
        // With false, attribute order counts too, so the second save must list attributes exactly
        // as the first does.
        EXPECT_TRUE (second.isEquivalentTo (&first, false));
    };

    for (const auto& number : numbers)
    {
        for (const auto& id : rootNumbers)
        {
            // A fresh copy of the base for each id, so one attribute differs per case.
            auto state = base;
            state.setAttribute (id, number);
            check (state, id + "=" + number);
        }

        auto state = base;
        // The first child is the first snapshot; every snapshot id is set on it before a single
        // check.
        auto* snapshot = state.getChildElement (0);
        for (const auto& id : snapshotIds->ids)
            snapshot->setAttribute (id, number);
        check (state, "every snapshot value=" + number);
    }
}

// Three long texts are read through PluginStateXml::read. Each kept text must fit its byte bound,
// lose less than one character, be a prefix of what was given and be valid UTF-8. A short text
// must come back whole.
TEST (State, TextsFromOutsideAreCutToTheirBoundsOnACharacterBoundary)
{
    // Three-byte characters after one ASCII byte: no bound falls on a character's end.
    const auto longText = [] (const char* head, int numEuros)
    {
        // The byte length is 1 + 3 × numEuros; for example, 3,000 characters make a sample path of
        // 9,001 bytes.
        return juce::String (head) + juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x82\xac"), numEuros);
    };

    juce::XmlElement xml ("KERFMILLFREE");
    const auto name = longText ("a", 5 * 1000 * 1000); // 15 MB
    // 300,001 bytes, well past maxPathBytes, as the 9,001-byte sample path below must also be.
    const auto presetPath = longText ("/", 100 * 1000);
    const auto samplePath = longText ("/", 3000);
    xml.setAttribute ("presetName", name);
    xml.setAttribute ("lastPresetFolder", presetPath);
    xml.setAttribute ("samplepath", samplePath);

    KerfmillAudioProcessor processor;
    // read takes the element and the processor's stateParamIds; the cut texts come back in
    // contents.rest.
    const auto contents = PluginStateXml::read (xml, processor.stateParamIds);

    const std::tuple<const char*, juce::String, juce::String, size_t> cases[] = {
        { "preset name", name, contents.rest.presetName, PluginStateXml::maxNameBytes },
        { "preset path", presetPath, contents.rest.presetPath, PluginStateXml::maxPathBytes },
        { "sample path", samplePath, contents.rest.samplePath, PluginStateXml::maxPathBytes },
    };

    for (const auto& [what, loaded, kept, limit] : cases)
    {
        const auto bytes = kept.getNumBytesAsUTF8();
        EXPECT_LE (bytes, limit) << what;
        // With three-byte characters, cutting on a boundary leaves at most 2 bytes unused below
        // the limit, so the kept bytes + 3 must exceed the limit.
        EXPECT_GT (bytes + 3, limit) << what; // no more than the cut character is lost
        EXPECT_TRUE (loaded.startsWith (kept)) << what;
        // Checks the raw bytes, so a cut inside a character would fail here even if the byte
        // counts passed.
        EXPECT_TRUE (Utf8Text::isValid (kept.toRawUTF8())) << what;
    }

    // A text within its bound is kept whole.
    const juce::String shortName (juce::CharPointer_UTF8 ("Kick \xc3\xa9t\xc3\xa9"));
    xml.setAttribute ("presetName", shortName);
    EXPECT_EQ (PluginStateXml::read (xml, processor.stateParamIds).rest.presetName, shortName);
}

// Two oversized presets are written as archives: one with 100,000 unknown attributes plus a
// grandchild on the first snapshot, one with a 15 MB name. Each is loaded, saved for the host,
// copied as text and saved again. Every result must match the expected first snapshot and stay
// near a fresh copy's size, all under a watchdog.
TEST (State, PresetsWithHugeAttributeCountsOrNamesLoadSaveAndCopyAtTheirUsualSize)
{
    constexpr int numExtraAttributes = 100 * 1000;
    const auto folder = makeTempFolder ("huge-presets");

    KerfmillAudioProcessor fresh;
    // The byte size of a fresh processor's clipboard text is the yardstick for the copy check
    // below.
    const auto freshCopySize = ZvStateClipboard::getStateText (fresh).getNumBytesAsUTF8();

    // Snapshot values that no control sets (division, shape, pitch, probability, attack, gate,
    // accent, the tables, the chain) are kept with the rest.
    auto expected = fresh.getXmlStateForSaveingPreset();
    // The first snapshot with these ids set to "3" is what every loaded first snapshot must equal.
    auto* first = expected.getChildElement (0);
    for (const auto* id : { "grid_sdivstep1", "grid_wavestep2", "grid_pitchstep3", "grid_probstep4", "grid_atkstep5",
                            "grid_decstep6", "acc_amt", "acc_slider2", "slctable1_slice1", "ptrn_chn_stpsnap7" })
        first->setAttribute (id, "3");
    expected.setAttribute ("presetName", "huge");

    // The extra attributes go in as text: the framework's element takes quadratic time to add
    // them, and so does a string grown by appending.
    juce::MemoryOutputStream extras;
    // Builds text of the form x0="1" x1="1" and so on, for 100,000 names.
    for (int n = 0; n < numExtraAttributes; ++n)
        extras << " x" << n << "=\"1\"";
    // Inserts the extras right after the first snapshot's tag name. The first "/>" in the text,
    // which closes that self-closing snapshot, becomes a grandchild plus a closing tag.
    const auto manyAttributes = expected.toString()
                                    .replaceFirstOccurrenceOf ("<snapstate", "<snapstate" + extras.toString())
                                    .replaceFirstOccurrenceOf ("/>", "><grandchild a=\"1\"/></snapstate>");

    auto longName = expected;
    // 15 million bytes of one character, far over maxNameBytes.
    longName.setAttribute ("presetName", juce::String::repeatedString ("n", 15 * 1000 * 1000));

    struct Case
    {
        const char* name;
        juce::String text;
    };
    const Case cases[] = { { "100,000 extra attributes", manyAttributes }, { "15 MB name", longName.toString() } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const HangWatchdog watchdog (juce::String ("loading, saving and copying a preset with ") + c.name, 60000);

        const auto archive = folder.getChildFile (juce::String (c.name) + ".zip");
        // Writes the preset text into an archive file that the store can load.
        ASSERT_TRUE (CrashSafeFileWriter::writeFile (archive, archiveHolding (c.text.toStdString())).wasOk());

        KerfmillAudioProcessor processor;
        ZvPresetStore store (processor);
        ASSERT_EQ (store.load (archive), ZvPresetArchive::Status::ok);

        // The loaded first snapshot must have exactly the attributes of first and no children, so
        // the extras and the grandchild are dropped.
        const auto snapshot = processor.engine->getPatternStore().snapshots[0].state;
        EXPECT_EQ (snapshot.getType().toString(), "snapstate");
        EXPECT_EQ (snapshot.getNumProperties(), first->getNumAttributes());
        EXPECT_EQ (snapshot.getNumChildren(), 0);
        // The loaded name is cut to maxNameBytes.
        EXPECT_LE (processor.currentPresetName.toString().getNumBytesAsUTF8(), PluginStateXml::maxNameBytes);

        // The host's save holds what the format knows, as it was loaded.
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        // Parses the block getStateInformation wrote; a null result means it could not be read
        // back.
        const auto saved = PluginStateXml::readHostBlock (block.getData(), (int) block.getSize());
        ASSERT_NE (saved, nullptr);
        EXPECT_TRUE (saved->getChildElement (0)->isEquivalentTo (first, false));

        const auto copied = ZvStateClipboard::getStateText (processor).getNumBytesAsUTF8();
        // Within 1 KB of a fresh copy, so neither the extras nor the full 15 MB name reach the
        // clipboard text.
        EXPECT_LT (copied, freshCopySize + 1024);

        // The store adds ".zip" to the name, as the path read back on the next line shows.
        ASSERT_EQ (store.saveAs (folder.getChildFile ("saved again")).outcome,
                   ZvPresetStore::SaveResult::Outcome::saved);
        const auto reloaded = ZvPresetArchive::read (folder.getChildFile ("saved again.zip"), processor.stateTag);
        ASSERT_NE (reloaded.state, nullptr);
        EXPECT_TRUE (reloaded.state->getChildElement (0)->isEquivalentTo (first, false));
    }
}

// parseState must refuse 100,000 nested tags and a document type that defines entities. It must
// accept a document with '>' in a value, references, CRLF and nested children. A host block
// holding the deep text must leave the preset name at "Preset".
TEST (State, DeepNestingAndDocumentTypesAreRefused)
{
    juce::String deep;
    // 100,000 opening tags, none closed.
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";
    EXPECT_EQ (parseState (deep), nullptr);

    // Entity b expands to ten copies of a, 100 characters in all; the DOCTYPE alone is enough for
    // refusal here.
    const juce::String entities = "<?xml version=\"1.0\"?><!DOCTYPE KERFMILLFREE [<!ENTITY a \"aaaaaaaaaa\">"
                                  "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><KERFMILLFREE presetName=\"&b;\"/>";
    EXPECT_EQ (parseState (entities), nullptr);

    // A '>' inside an attribute value is legal XML and must not end the tag.
    juce::String nested = "<KERFMILLFREE presetName=\"x > y\">";
    for (int i = 0; i < 10; ++i)
        nested << "<c/><d attr='&lt;'>\r\n  <e/></d>";
    nested << "</KERFMILLFREE>";
    EXPECT_NE (parseState (nested), nullptr);

    KerfmillAudioProcessor processor;
    juce::MemoryBlock block;
    // Writes the host block by hand: magic number, text length, text and a closing zero byte.
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) PluginStateXml::hostBlockMagicNumber);
    out.writeInt (deep.getNumBytesAsUTF8());
    out << deep;
    out.writeByte (0);
    out.flush();
    processor.setStateInformation (block.getData(), (int) block.getSize());
    // The refused block leaves the name at "Preset".
    EXPECT_EQ (processor.currentPresetName.toString(), "Preset");
}

TEST (State, TextBetweenSnapshotChildrenIsNotASnapshot)
{
    KerfmillAudioProcessor source;
    auto& sourceStore = source.engine->getPatternStore();
    // Sets seq_dir to k modulo numDirections, so a shifted snapshot index would show in the check
    // below.
    for (int k = 0; k < StepData::numSnapshots; ++k)
        sourceStore.snapshots[(size_t) k].state.setProperty ("seq_dir", k % StepData::numDirections, nullptr);

    // Text nodes before, between and after the snapshot elements: the reader of outside text
    // refuses them, but an element may be handed to the loader with them.
    auto xml = source.getXmlStateForSaveingPreset();
    // Counting down from numSnapshots to 0 puts a text node before every snapshot and one after
    // the last, 25 nodes for 24 snapshots. Inserting from the top keeps earlier inserts from
    // moving later positions.
    for (int k = StepData::numSnapshots; k >= 0; --k)
        xml.insertChildElement (juce::XmlElement::createTextElement ("stray text"), k);

    KerfmillAudioProcessor target;
    target.loadStateFromXML (&xml);
    auto& store = target.engine->getPatternStore();
    for (int k = 0; k < StepData::numSnapshots; ++k)
    {
        // Each snapshot must load with its own seq_dir, so the text nodes did not shift which
        // element fills which slot.
        ASSERT_TRUE (store.snapshots[(size_t) k].state.isValid()) << k;
        EXPECT_EQ (store.snapshots[(size_t) k].seqDir.load(), k % StepData::numDirections) << k;
    }

    // Edits reach the next save.
    store.snapshots[3].state.setProperty ("seq_dir", 5, nullptr);
    const auto saved = target.getXmlStateForSaveingPreset();
    // Exactly numSnapshots children, so no text node is written back out.
    ASSERT_EQ (saved.getNumChildElements(), StepData::numSnapshots);
    EXPECT_EQ (saved.getChildElement (3)->getIntAttribute ("seq_dir"), 5);
}

// The text from frameworkParserHang is fed through host restore, preset load and paste. Each
// attempt must return within the watchdog's time and leave the processor's state text as it was.
TEST (State, TextThatLoopsTheFrameworksParserIsRefusedAtOnceWhereverItComesFrom)
{
    KerfmillAudioProcessor processor;
    makeDistinctive (processor);
    // The state text before any load is the reference each load must leave unchanged.
    const auto before = ZvStateClipboard::getStateText (processor);

    const auto archive = makeTempFolder ("parser-loop").getChildFile ("loop.zip");
    ASSERT_TRUE (CrashSafeFileWriter::writeFile (archive, archiveHolding (frameworkParserHang)).wasOk());
    const auto block = hostBlockHolding (frameworkParserHang);

    using Load = std::function<void()>;
    // The preset load must report notAPreset and the paste must return false. The host restore
    // returns nothing, so only the unchanged state judges it.
    const std::pair<const char*, Load> loads[] = {
        { "host restore", [&] { processor.setStateInformation (block.getData(), (int) block.getSize()); } },
        { "preset", [&] { EXPECT_EQ (ZvPresetStore (processor).load (archive), ZvPresetArchive::Status::notAPreset); } },
        { "paste", [&] { EXPECT_FALSE (ZvStateClipboard::pasteState (processor, juce::String (frameworkParserHang))); } },
    };

    for (const auto& [name, load] : loads)
    {
        SCOPED_TRACE (name);
        {
            // The watchdog's scope ends before the comparison, so only the load itself is timed.
            const HangWatchdog watchdog (juce::String ("the text that loops the framework's parser, by ") + name, 60000);
            load();
        }
        EXPECT_EQ (ZvStateClipboard::getStateText (processor), before);
    }
}

namespace
{
    /** True when the framework's pool of names did not hold `name` until now. Asking files it
        there, so ask once per name. */
    bool isNewToThePoolOfNames (const std::string& name)
    {
        // Text of its own, which the pool takes over only when it holds no such name yet.
        const juce::String probe (name.c_str());
        // getPooledString returns the pool's copy. If its characters are probe's own buffer, the
        // pool adopted probe and so held no such name before.
        return juce::StringPool::getGlobalPool().getPooledString (probe).getCharPointer() == probe.getCharPointer();
    }
}

// Unknown names are placed on the root, on a snapshot, as a snapshot's tag, nested below a
// snapshot, beside escaped values, as a base64 attribute and after the 24th snapshot. The known
// values must still arrive, the save must not contain the prefix, and no unknown name may be in
// the pool.
TEST (State, NamesTheStateFormatDoesNotKnowNeverReachTheFrameworksPoolOfNames)
{
    // Names of this run's own, so that none of them can be in the pool before.
    const auto prefix = "zz" + juce::String::toHexString (juce::Random().nextInt64()).toStdString() + "_";
    const auto name = [&prefix] (const char* what) { return prefix + what; };

    // 24 snapshots followed by a 25th element with an unknown tag and attribute.
    std::string twentyFiveSnapshots;
    for (int k = 0; k < StepData::numSnapshots; ++k)
        twentyFiveSnapshots += "<snapstate seq_dir=\"3\"/>";
    twentyFiveSnapshots += "<" + name ("extraTag") + " " + name ("extra") + "=\"1\"/>";

    struct Case
    {
        const char* where;
        std::string content;              // the root's attributes after the preset name, '>', children
        std::vector<std::string> unknown; // the names it must drop
    };

    const Case cases[] = {
        { "on the root", " " + name ("root") + "=\"1\"><snapstate seq_dir=\"3\"/>", { name ("root") } },
        { "on a snapshot", "><snapstate seq_dir=\"3\" " + name ("snapshot") + "=\"1\"/>", { name ("snapshot") } },
        { "as a snapshot's tag", "><" + name ("snapshotTag") + " seq_dir=\"3\"/>", { name ("snapshotTag") } },
        { "nested below a snapshot",
          "><snapstate seq_dir=\"3\">\r\n  <" + name ("nestedTag") + " " + name ("nested") + "=\"1\" seq_dir=\"4\"/></snapstate>",
          { name ("nestedTag"), name ("nested") } },
        { "with references in values",
          " " + name ("rootValue") + "=\"&lt;&amp;&#x41;&#66;&quot;\"><snapstate seq_dir=\"3\" " + name ("snapshotValue") + "='&apos;&gt;'/>",
          { name ("rootValue"), name ("snapshotValue") } },
        { "as binary data on a snapshot", "><snapstate seq_dir=\"3\" base64:" + name ("binary") + "=\"AAAA\"/>",
          { name ("binary"), "base64:" + name ("binary") } },
        { "after the 24th snapshot", ">" + twentyFiveSnapshots, { name ("extraTag"), name ("extra") } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        // The root with presetName "kept", then each case's content and the closing tag.
        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KERFMILLFREE presetName=\"kept\"" + c.content + "</KERFMILLFREE>";
        KerfmillAudioProcessor processor;
        const auto block = hostBlockHolding (text);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        // What the format knows arrives; nothing else is kept, or named anywhere.
        EXPECT_EQ (processor.currentPresetName.toString(), "kept");
        // Even when the first child's tag is unknown, or a nested element says seq_dir 4, the test
        // expects 3 in snapshot 0.
        EXPECT_EQ (processor.engine->getPatternStore().snapshots[0].seqDir.load(), 3);
        // Checks the whole saved block's text, so an unknown name kept anywhere would fail here.
        EXPECT_FALSE (saveBlock (processor).toString().contains (prefix));
        for (const auto& unknown : c.unknown)
            EXPECT_TRUE (isNewToThePoolOfNames (unknown)) << unknown;
    }

    // The probe itself: a name the format knows is in the pool.
    EXPECT_FALSE (isNewToThePoolOfNames ("presetName"));
}

namespace
{
    /** Older forms of the state, as earlier versions and the framework wrote them: a preset's
        text (declaration, "\r\n" line ends, attributes wrapped on several lines, a lower-case
        tag, fewer attributes, two snapshots) and a host state with fewer attributes. */
    const char* const olderPresetText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<kerfmillfree pluginVersion=\"1.2\" presetName=\"Br&#252;che &amp; &quot;Co&quot; &lt;1&gt;&#9;2\"\r\n"
        "              lastPresetFolder=\"\" outlock=\"1\" monomode=\"0.0\" samplepath=\"/home/u/Samples/Loop &#8364; 'one'.wav\"\r\n"
        "              slice1=\"0.0\" slice2=\"0.25\" slice3=\"0.5\" sliceEnd=\"0.875\" grid_slicestep1=\"2.0\"\r\n"
        "              grid_onoffstep1=\"1.0\" grid_volstep1=\"0.75\" seq_dir=\"3.0\" out_gain=\"4.5\"\r\n"
        "              ptrn_snap=\"1.0\">\r\n"
        "  <snapstate grid_slicestep1=\"2.0\" grid_onoffstep1=\"1.0\" grid_sdivstep1=\"3.0\"\r\n"
        "             seq_dir=\"3.0\" seq_size=\"7.0\" acc_amt=\"0.5\"/>\r\n"
        "  <snapstate grid_slicestep1=\"3.0\" grid_onoffstep1=\"1.0\" grid_sdivstep1=\"3.0\"\r\n"
        "             seq_dir=\"2.0\" seq_size=\"7.0\" acc_amt=\"0.5\"/>\r\n"
        "</kerfmillfree>\r\n";

    const char* const olderHostStateText =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KERFMILLFREE pluginVersion=\"1.0\" presetName=\"Init\" samplepath=\"\" "
        "slice1=\"-1.0\" sliceEnd=\"1.0\" grid_slicestep1=\"35.0\" seq_size=\"15.0\" out_lev=\"1.0\"/>";

    /** Every snapshot edited through the parameters, as the window edits them, and values no
        control sets written into each snapshot's tree. */
    void editEverySnapshot (KerfmillAudioProcessor& p)
    {
        // Selects each snapshot through patternSnap, then sets its step values. For k = 2 and s =
        // 3: slice 5, on (since 5 % 3 is not 0) and volume 0.25.
        for (int k = 0; k < StepData::numSnapshots; ++k)
        {
            p.setValueToValueTree (ParamIndex::patternSnap, (float) k);
            for (int s = 0; s < ParamIndex::numSteps; ++s)
            {
                p.setValueToValueTree (ParamIndex::sliceStep + s, (float) ((k + s) % 32));
                p.setValueToValueTree (ParamIndex::onOffStep + s, (float) ((k + s) % 3 != 0));
                p.setValueToValueTree (ParamIndex::volStep + s, 0.05f * (float) ((k + s) % 40));
            }
            p.setValueToValueTree (ParamIndex::seqDir, (float) (k % StepData::numDirections));
            p.setValueToValueTree (ParamIndex::seqSize, (float) (k % 16));
        }

        auto& store = p.engine->getPatternStore();
        for (int k = 0; k < StepData::numSnapshots; ++k)
        {
            auto& tree = store.snapshots[(size_t) k].state;
            // These values are written straight into the snapshot trees, since no parameter sets
            // them.
            tree.setProperty ("grid_sdivstep3", k % 8, nullptr);
            tree.setProperty ("acc_amt", juce::String (0.125 * k), nullptr);
            tree.setProperty ("ptrn_chn_stpsnap7", k, nullptr);
        }
    }
}

// Two older documents and five made by the processor are each read two ways: parseState and
// juce::parseXML. The trees must match apart from the tag. Both loads must save identical blocks.
// Host-state text must come back byte for byte.
TEST (State, DocumentsThePluginWritesLoadAndSaveByteForByteAsBefore)
{
    KerfmillAudioProcessor fresh;

    KerfmillAudioProcessor withSample;
    makeDistinctive (withSample);
    // A name full of characters XML must escape, plus a tab and two-byte characters.
    withSample.currentPresetName = juce::String (juce::CharPointer_UTF8 ("Kick \xc3\xa9t\xc3\xa9 & \"snare\" <1>\t'2'"));
    // A path with three- and four-byte characters and a CR LF inside it.
    withSample.currentSamplePath = juce::String (juce::CharPointer_UTF8 ("/home/u/Loops/\xe2\x82\xac \xf0\x9f\xa5\x81\r\nbreak.wav"));
    // Slice n sits at (n − 1)/32 + 0.001; for example, slice 2 is at 0.03225.
    for (int n = 1; n <= SliceData::maxSlices; ++n)
        withSample.sliceData.slicePoints.setProperty (SliceData::sliceId (n), (n - 1) / 32.0 + 0.001, nullptr);

    KerfmillAudioProcessor allSnapshots;
    editEverySnapshot (allSnapshots);

    struct Document
    {
        juce::String name;
        juce::String text;
    };
    std::vector<Document> documents { { "older preset", olderPresetText }, { "older host state", olderHostStateText } };
    for (const auto& [name, processor] : { std::pair<const char*, KerfmillAudioProcessor*> { "fresh", &fresh },
                                           { "sample and 32 slices", &withSample }, { "24 snapshots edited", &allSnapshots } })
    {
        const auto block = saveBlock (*processor);
        // Skips the block's 8-byte header (magic number and size) to get the XML text.
        documents.push_back ({ juce::String (name) + " as host state", juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8) });
        documents.push_back ({ juce::String (name) + " as preset or clipboard text", ZvStateClipboard::getStateText (*processor) });
    }

    for (const auto& document : documents)
    {
        SCOPED_TRACE (document.name.toStdString());

        // Until now the framework's parser made the tree of such a text: ours is the same.
        const auto loaded = parseState (document.text);
        ASSERT_NE (loaded, nullptr);
        const auto asBefore = juce::parseXML (document.text);
        ASSERT_NE (asBefore, nullptr);
        // The tag parseState gives may differ from the text's, as with the older preset's
        // lower-case tag, so only the rest is compared.
        asBefore->setTagName (loaded->getTagName());
        EXPECT_TRUE (loaded->isEquivalentTo (asBefore.get(), false));

        // Restored by a host, it saves as the framework's tree saved; what the plug-in saved
        // comes back byte for byte.
        KerfmillAudioProcessor restored, restoredAsBefore;
        const auto block = hostBlockHolding (document.text.toStdString());
        restored.setStateInformation (block.getData(), (int) block.getSize());
        restoredAsBefore.loadStateFromXML (asBefore.get());
        const auto saved = saveBlock (restored);
        // Restoring through the host block and loading the tree juce::parseXML made must give the
        // same saved block.
        EXPECT_EQ (saved, saveBlock (restoredAsBefore));
        // Host-state documents came from saveBlock, so their text after the header must reappear
        // exactly.
        if (document.name.endsWith ("as host state"))
            EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8), document.text);
    }
}

// Builds a document with every root attribute and every snapshot id on each of 30 children.
// parseText must keep numSnapshots children, and the attributes it keeps must total
// getMaxAttributes.
TEST (State, AReadStateHoldsEachNameOfTheFormatOncePerElementAndTwentyFourSnapshots)
{
    // Every name the format knows on the root and on each of 30 children (a name twice in one
    // element is no XML).
    KerfmillAudioProcessor processor;
    const auto fresh = processor.getXmlStateForSaveingPreset();
    std::string root, snapshot;
    for (int i = 0; i < fresh.getNumAttributes(); ++i)
        root += " " + fresh.getAttributeName (i).toStdString() + "=\"1\"";
    for (const auto& id : juce::SharedResourcePointer<Kerfmill_ParamMaps>()->ids)
        snapshot += " " + id.toStdString() + "=\"1\"";

    std::string text = "<KERFMILLFREE" + root + ">";
    for (int k = 0; k < 30; ++k)
        text += "<snapstate" + snapshot + "/>";
    text += "</KERFMILLFREE>";

    // parseText takes the raw bytes and their length, not an element.
    const auto xml = PluginStateXml::parseText (text.data(), text.size());
    ASSERT_NE (xml, nullptr);
    // The 30 children are cut to numSnapshots.
    ASSERT_EQ (xml->getNumChildElements(), StepData::numSnapshots);
    int numAttributes = xml->getNumAttributes();
    for (const auto* child : xml->getChildIterator())
        numAttributes += child->getNumAttributes();

    // The root's 130 and 288 per snapshot.
    EXPECT_EQ (numAttributes, PluginStateXml::getMaxAttributes());
    // The bound follows numParams on the root and numIds on each of numSnapshots snapshots, so
    // adding a parameter or a snapshot id moves it.
    EXPECT_EQ (PluginStateXml::getMaxAttributes(), 39 + ParamIndex::numParams + StepData::numSnapshots * Kerfmill_ParamMaps::Index::numIds);
}

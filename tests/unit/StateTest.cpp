// The state element: what a save writes, how a load reads it, and the host block around it.
#include "StateTestRig.h"

using namespace kerfmill::test;
using namespace kerfmill::test::state;

// A preset save on an untouched processor writes 39 fixed attributes first: 6 named ones at 0 to
// 5, slice1 to slice32 at 6 to 37, and sliceEnd at 38. That is 6 + 32 + 1 = 39. The 91 parameter
// attributes follow, then 24 snapshot children.
TEST (State, FreshSaveHasTheAttributesInOrderAndTwentyFourSnapshots)
{
    KerfmillAudioProcessor processor;
    const auto xml = processor.getXmlStateForSaveingPreset();

    EXPECT_EQ (xml.getTagName(), "KERFMILLFREE");
    // This is an ASSERT, so a wrong count stops the test before the indexed reads below, which
    // reach up to index 129.
    ASSERT_EQ (xml.getNumAttributes(), 39 + 91);
    EXPECT_EQ (xml.getAttributeName (0), "pluginVersion");
    EXPECT_EQ (xml.getAttributeValue (0), "1.5");
    EXPECT_EQ (xml.getAttributeName (1), "presetName");
    EXPECT_EQ (xml.getAttributeValue (1), "Preset");
    EXPECT_EQ (xml.getAttributeName (2), "lastPresetFolder");
    EXPECT_EQ (xml.getAttributeName (3), "outlock");
    EXPECT_EQ (xml.getAttributeValue (3), "0");
    EXPECT_EQ (xml.getAttributeName (4), "monomode");
    EXPECT_EQ (xml.getAttributeValue (4), "1.0");
    EXPECT_EQ (xml.getAttributeName (5), "samplepath");
    EXPECT_EQ (xml.getAttributeName (6), "slice1");
    EXPECT_EQ (xml.getAttributeValue (6), "-1.0");
    EXPECT_EQ (xml.getAttributeName (37), "slice32");
    EXPECT_EQ (xml.getAttributeName (38), "sliceEnd");
    EXPECT_EQ (xml.getAttributeValue (38), "1.0");
    EXPECT_EQ (xml.getAttributeName (39), "grid_slicestep1");
    EXPECT_EQ (xml.getAttributeValue (39), "35.0");
    // The last parameter attribute sits at 39 + 90 = 129, one before the end of the 130
    // attributes.
    EXPECT_EQ (xml.getAttributeName (39 + 90), "dummy");
    // Parameter attributes follow ParamIndex order, offset by the 39 fixed ones, so
    // ParamIndex::volStep is found at 39 + volStep.
    EXPECT_EQ (xml.getAttributeValue (39 + ParamIndex::volStep), "1.0");

    EXPECT_EQ (xml.getNumChildElements(), 24);
    EXPECT_EQ (xml.getChildElement (0)->getTagName(), "snapstate");
}

// The host block is a 4-byte little-endian magic number, a 4-byte little-endian text length, the
// XML text and one zero byte. A 1009-byte block therefore carries 1000 bytes of text.
TEST (State, HostStateBlockIsFramedAsTheHostExpects)
{
    KerfmillAudioProcessor processor;
    const auto block = saveBlock (processor);

    // More than 9 bytes means at least one text byte beyond the 8-byte header and the terminator.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (block.getData()), PluginStateXml::hostBlockMagicNumber);
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));
    // The length excludes the 8 header bytes and the final zero, hence size minus 9.
    EXPECT_EQ (length, (int) block.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    // The text is read from offset 8 up to the terminating zero byte.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8));
    // The declaration and the root tag are separated by one space, with no line break.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <KERFMILLFREE "));
}

// Saves a processor edited in every kind of state, loads it into a fresh one, and compares
// parameters, slice points, preset fields, flags and snapshot trees.
TEST (State, RoundTripWithinTheFirstSecondReproducesEverything)
{
    KerfmillAudioProcessor source;
    makeDistinctive (source);
    // The lock is set so the round trip also shows the lock is restored on a fresh processor's
    // load.
    source.isOutputLocked = true;
    const auto block = saveBlock (source);

    KerfmillAudioProcessor target;
    target.setStateInformation (block.getData(), (int) block.getSize());

    // Each parameter is compared by its plain value, and its id names it on failure.
    for (int i = 0; i < ParamIndex::numParams; ++i)
        EXPECT_FLOAT_EQ (plainValue (target, i), plainValue (source, i)) << target.stateParamIds[i];

    EXPECT_TRUE (target.sliceData.slicePoints.isEquivalentTo (source.sliceData.slicePoints));
    EXPECT_EQ (target.currentPresetName.toString(), "Groove 7");
    EXPECT_EQ (target.currentPresetPath, "/presets/Groove 7.zip");
    EXPECT_FALSE (target.engine->getSequencer().isMonoMode.load());
    EXPECT_TRUE (target.isOutputLocked.load());
    // After a load the processor no longer counts as initial, so later loads take the non-initial
    // path seen in the output-lock test.
    EXPECT_FALSE (target.isInitialLoad.load());

    for (int k = 0; k < StepData::numSnapshots; ++k)
        EXPECT_TRUE (target.engine->getPatternStore().snapshots[(size_t) k].state.isEquivalentTo (
            source.engine->getPatternStore().snapshots[(size_t) k].state)) << k;

    // Saving again gives the same text.
    EXPECT_EQ (saveBlock (target), block);
}

// The root tag is compared without regard to case; a different tag makes the load change nothing.
TEST (State, TagIsMatchedWithoutRegardToCase)
{
    KerfmillAudioProcessor source;
    makeDistinctive (source);
    auto xml = source.getXmlStateForSaveingPreset();

    xml.setTagName ("kerfmillfree");
    KerfmillAudioProcessor lower;
    lower.loadStateFromXML (&xml);
    EXPECT_EQ (lower.currentPresetName.toString(), "Groove 7");

    xml.setTagName ("SOMETHINGELSE");
    KerfmillAudioProcessor foreign;
    foreign.loadStateFromXML (&xml);
    // A fresh processor's preset name and out gain stay at their defaults, which shows the foreign
    // element was ignored.
    EXPECT_EQ (foreign.currentPresetName.toString(), "Preset");
    EXPECT_FLOAT_EQ (plainValue (foreign, ParamIndex::outGain), 0.0f);
}

TEST (State, OutputLockKeepsOutputParametersOnLaterLoads)
{
    KerfmillAudioProcessor source;
    source.setValueToValueTree (ParamIndex::outGain, 9.0f);
    source.isOutputLocked = true;
    auto preset = source.getXmlStateForSaveingPreset();

    // The initial load restores the lock and the output parameters.
    KerfmillAudioProcessor target;
    // This is the first load on a fresh processor, so it reads both outlock and out_gain.
    target.loadStateFromXML (&preset);
    EXPECT_TRUE (target.isOutputLocked.load());
    EXPECT_FLOAT_EQ (plainValue (target, ParamIndex::outGain), 9.0f);

    // A later load with another gain keeps ours while the lock is on, and never reads the lock.
    preset.setAttribute ("out_gain", 3.0);
    // The preset's outlock is turned off so the check below can show a later load ignores it.
    preset.setAttribute ("outlock", "0");
    // The local gain of 7 differs from both 9 and 3, so the assertion shows which value survived.
    target.setValueToValueTree (ParamIndex::outGain, 7.0f);
    target.loadStateFromXML (&preset);
    EXPECT_FLOAT_EQ (plainValue (target, ParamIndex::outGain), 7.0f);
    EXPECT_TRUE (target.isOutputLocked.load());

    // Once the lock is cleared, the same preset's out_gain of 3 is applied.
    target.isOutputLocked = false;
    target.loadStateFromXML (&preset);
    EXPECT_FLOAT_EQ (plainValue (target, ParamIndex::outGain), 3.0f);
}

// Loads an element holding only one attribute and checks what every other field falls back to.
TEST (State, MissingAttributesTakeTheirLoadDefaults)
{
    KerfmillAudioProcessor processor;
    // The name starts as something other than the default, so "Preset" afterwards must come from
    // the load.
    processor.currentPresetName = "Before";
    auto xml = parseState ("<KERFMILLFREE grid_slicestep1=\"4.0\"/>");
    ASSERT_NE (xml, nullptr);
    processor.loadStateFromXML (xml.get());

    EXPECT_EQ (processor.currentPresetName.toString(), "Preset");
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::sliceStep), 4.0f);
    // A missing parameter attribute is 0, not the parameter's default.
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::onOffStep), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::volStep), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIndex::seqSize), 0.0f);
    // A missing monomode reads as off, unlike the 1.0 a fresh save writes.
    EXPECT_FALSE (processor.engine->getSequencer().isMonoMode.load());
    // A missing sliceEnd reads as 1.0.
    EXPECT_DOUBLE_EQ ((double) processor.sliceData.slicePoints.getProperty ("sliceEnd"), 1.0);
}

// Fewer children than snapshots replace only the snapshots at matching positions; later snapshots
// keep their state.
TEST (State, TenChildrenReplaceTheFirstTenSnapshotsOnly)
{
    KerfmillAudioProcessor source;
    auto xml = source.getXmlStateForSaveingPreset();
    // Removing index 10 until ten remain keeps children 0 to 9.
    while (xml.getNumChildElements() > 10)
        xml.removeChildElement (xml.getChildElement (10), true);
    for (auto* child : xml.getChildIterator())
        child->setAttribute ("seq_dir", 4.0);

    KerfmillAudioProcessor target;
    auto& store = target.engine->getPatternStore();
    // Snapshot 15's tree is marked beforehand, so an unchanged value shows the load never touched
    // it.
    store.snapshots[15].state.setProperty ("seq_dir", 1.0, nullptr);
    target.loadStateFromXML (&xml);

    for (int k = 0; k < 10; ++k)
        EXPECT_EQ (store.snapshots[(size_t) k].seqDir.load(), 4) << k;
    EXPECT_DOUBLE_EQ ((double) store.snapshots[15].state.getProperty ("seq_dir"), 1.0);
    // Snapshot 20 keeps the seqDir of 0 it had on construction.
    EXPECT_EQ (store.snapshots[20].seqDir.load(), 0);
}

// Each malformed block is given to a fresh processor; an unchanged name and gain show nothing was
// applied.
TEST (State, BrokenHostBlocksChangeNothing)
{
    KerfmillAudioProcessor source;
    makeDistinctive (source);
    const auto good = saveBlock (source);

    struct Case { const char* name; juce::MemoryBlock block; };
    std::vector<Case> cases;
    // The header alone, with no text.
    cases.push_back ({ "eight bytes", juce::MemoryBlock (good.getData(), 8) });
    auto wrongMagic = good;
    // The XOR flips bits in the first byte of the magic number.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;
    cases.push_back ({ "wrong magic", wrongMagic });
    auto zeroLength = good;
    // The second 32-bit word is the length field; here it is set to zero.
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
    cases.push_back ({ "zero length", zeroLength });
    // Half a block leaves the XML unfinished, unlike the overlong-length case below, where all the
    // text is still present.
    cases.push_back ({ "cut short", juce::MemoryBlock (good.getData(), good.getSize() / 2) });

    // Text that is not valid UTF-8 is refused like any other broken block.
    const std::string goodText (static_cast<const char*> (good.getData()) + 8);
    const auto framed = hostBlockHolding;
    const auto withName = [&] (const std::string& name)
    {
        auto text = goodText;
        // Replaces the 8 bytes of "Groove 7" in a copy of the saved text, so only the preset
        // name's value is damaged.
        return text.replace (text.find ("Groove 7"), 8, name);
    };
    cases.push_back ({ "lead byte before the end", framed (goodText + "\xf0") });
    cases.push_back ({ "stray byte in a value", framed (withName ("Gr\xffove")) });
    cases.push_back ({ "overlong form in a value", framed (withName ("Gr\xc0\xafove")) });
    cases.push_back ({ "surrogate in a value", framed (withName ("Gr\xed\xa0\x80ove")) });
    cases.push_back ({ "truncated character in a value", framed (withName ("Gr\xe2\x82ove")) });

    for (auto& c : cases)
    {
        KerfmillAudioProcessor target;
        target.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (target.currentPresetName.toString(), "Preset") << c.name;
        EXPECT_FLOAT_EQ (plainValue (target, ParamIndex::outGain), 0.0f) << c.name;
    }

    // A length larger than the data reads what there is.
    auto overlong = good;
    // The length field claims four times the block's size, yet the whole text is present and
    // loads.
    static_cast<juce::uint32*> (overlong.getData())[1] = (juce::uint32) good.getSize() * 4;
    KerfmillAudioProcessor target;
    target.setStateInformation (overlong.getData(), (int) overlong.getSize());
    EXPECT_EQ (target.currentPresetName.toString(), "Groove 7");
}

// Each of host restore, preset load and paste must leave no undo steps from before the load.
TEST (State, EveryWayOfReplacingTheStateStartsAFreshUndoHistory)
{
    KerfmillAudioProcessor source;
    makeDistinctive (source);
    const auto block = saveBlock (source);
    const auto text = ZvStateClipboard::getStateText (source);
    const auto archive = makeTempFolder ("undo-after-load").getChildFile ("loaded.zip");
    // Writes the source's preset state to a temporary archive so the preset load has a file to
    // read.
    ASSERT_TRUE (CrashSafeFileWriter::writeFile (archive, ZvPresetArchiveBuilder::build (source.getXmlStateForSaveingPreset(),
                                                                              "loaded.zvpreset", juce::Time::getCurrentTime())).wasOk());

    using Load = std::function<void (KerfmillAudioProcessor&)>;
    const std::pair<const char*, Load> loads[] = {
        { "host restore", [&] (KerfmillAudioProcessor& p) { p.setStateInformation (block.getData(), (int) block.getSize()); } },
        { "preset", [&] (KerfmillAudioProcessor& p) { ZvPresetStore (p).load (archive); } },
        { "paste", [&] (KerfmillAudioProcessor& p) { ZvStateClipboard::pasteState (p, text); } },
    };

    for (const auto& [name, load] : loads)
    {
        SCOPED_TRACE (name);
        KerfmillAudioProcessor target;
        // A prior edit gives the target an undo step that the load must discard.
        editAndLetTheStepClose (target, ParamIndex::volStep + 1, 0.5f);

        load (target);
        pumpFor (300); // the parameter state writes its values into its tree on its own timer
        EXPECT_FALSE (target.undoManager.canUndo());
        EXPECT_FALSE (target.sliceData.sliceUndoManager.canUndo());

        // The user's own edit after the load is undone, and nothing further back is reached.
        editAndLetTheStepClose (target, ParamIndex::sliceStep + 1, 20.0f);
        // The first undo reverts the post-load edit; the second must fail, showing no earlier step
        // survived.
        ASSERT_TRUE (target.undoManager.undo());
        pumpFor (50);
        EXPECT_FALSE (target.undoManager.undo());
        pumpFor (50);
        // After undoing, the target matches the source, meaning it is back to exactly the loaded
        // state.
        for (int i = 0; i < ParamIndex::numParams; ++i)
            EXPECT_FLOAT_EQ (plainValue (target, i), plainValue (source, i)) << target.stateParamIds[i];
    }
}

//==============================================================================
// What a state holds beside its parameters compares itself by what a save writes of it: each
// field that a save writes tells two states apart, and when the slice points were read does not.
TEST (State, TheRestComparesByWhatASaveWritesOfIt)
{
    using Rest = PluginStateXml::Rest;
    // Each change alters one field that a save writes into the attributes.
    const std::vector<std::pair<const char*, std::function<void (Rest&)>>> changes {
        { "preset name", [] (Rest& r) { r.presetName = "Other"; } },
        { "preset file", [] (Rest& r) { r.presetPath = "/presets/other.zip"; } },
        { "sample", [] (Rest& r) { r.samplePath = "/samples/other.wav"; } },
        { "mono switch", [] (Rest& r) { r.monoMode = 1.0f; } },
        { "a slice point", [] (Rest& r) { r.slicePoints.starts[31] = 0.5; } },
        { "the end point", [] (Rest& r) { r.slicePoints.end = 0.75; } },
    };

    // Writes only a Rest into a bare state element and returns the text, so comparisons concern
    // exactly what a save writes of it.
    auto written = [] (const Rest& rest)
    {
        juce::XmlElement xml (PluginStateXml::stateTag);
        PluginStateXml::Contents contents;
        contents.rest = rest;
        PluginStateXml::writeAttributes (xml, contents, {});
        return xml.toString();
    };

    Rest original;
    // The slice starts are filled with the empty-slot value so the original has defined slice
    // points.
    original.slicePoints.starts.fill (SliceData::emptySlot);
    for (const auto& [field, change] : changes)
    {
        auto changed = original;
        change (changed);
        // An ASSERT: if a change left the text unchanged, the equality check after it would prove
        // nothing.
        ASSERT_NE (written (changed), written (original)) << field;
        EXPECT_FALSE (changed == original) << field;
    }

    auto readLater = original;
    // replacementCount is not written by a save, so bumping it must leave both the text and
    // equality unchanged.
    readLater.slicePoints.replacementCount = original.slicePoints.replacementCount + 1;
    EXPECT_EQ (written (readLater), written (original));
    EXPECT_TRUE (readLater == original);
}

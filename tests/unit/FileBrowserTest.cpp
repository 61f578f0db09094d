/*
 * Drives ZvFileBrowser end to end inside a real KerfmillAudioProcessorEditor. The fixture writes a
 * temporary folder of short audio files in several formats and letter cases, along with a text
 * file, a subfolder and a folder named like a sample. It points processor.lastSamplePath at that
 * folder, builds a browser on the path and waits until the tree has loaded its rows. The tests
 * then select rows, click buttons and double-click. They check the processor's preview file, the
 * loaded sample path and the remembered folder, as well as the layout, root changes and a rendered
 * snapshot. One test removes the browser from the editor and expects nothing to reach the
 * processor.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvFileBrowser.h"
#include "views/ZvFileTreeItem.h"

using namespace kerfmill::test;

namespace
{
    // When no such button exists, the test records a non-fatal failure and gets a shared static
    // placeholder, so it carries on without a null dereference; clicks on the placeholder affect
    // nothing in the browser.
    juce::Button& findButton (juce::Component& parent, const juce::String& text)
    {
        auto* button = findChildButton (parent, text);
        if (button == nullptr)
        {
            ADD_FAILURE() << "no button " << text;
            static juce::TextButton none;
            return none;
        }
        return *button;
    }

    /** The names of the rows the tree shows, folders marked with a trailing "/". */
    juce::StringArray rowNames (ZvFileTree& tree)
    {
        // Rows that are not ZvFileTreeItem are skipped; the "/" mark comes from
        // mightContainSubItems, which is why the folder beat.wav shows as "beat.wav/".
        juce::StringArray names;
        for (int i = 0; i < tree.getNumRowsInTree(); ++i)
            if (auto* item = dynamic_cast<ZvFileTreeItem*> (tree.getItemOnRow (i)))
                names.add (item->file.getFileName() + (item->mightContainSubItems() ? "/" : ""));
        return names;
    }

    bool waitForRows (ZvFileTree& tree)
    {
        // Returns pumpUntil's result; an empty root would never satisfy the condition, because it
        // needs at least one row.
        return pumpUntil ([&] { return ! tree.isRootLoading() && tree.getNumRowsInTree() > 0; });
    }

    /** A tenth of a second of silence in the format the file's extension names (WAV for a
        format without a writer, such as MP3). */
    void writeShortAudio (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        // 4410 samples at 44100 Hz give the tenth of a second.
        juce::AudioBuffer<float> silence (1, 4410);
        silence.clear();

        // Deleted first because a JUCE file output stream appends to an existing file.
        file.deleteFile();
        if (format != nullptr)
        {
            auto stream = file.createOutputStream();
            // The writer takes the stream only when it is created, so the stream is released only
            // after a non-null writer; on failure the unique_ptr still deletes it.
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
            if (writer != nullptr)
            {
                stream.release(); // the writer owns it now
                writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
                return;
            }
        }

        // Reached when there is no format or no writer: WAV data of zero-valued samples written
        // under the original name.
        writeWav (file, 44100.0, 1, 4410, [] (int, int) { return 0.0f; });
    }

    /** A processor with its editor and, inside the editor, a browser on the processor's remembered
        sample folder, which starts at a folder of sample files. */
    class FileBrowserTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = makeTempFolder ("samples");
            // Short audio in each name's format: the editor loads only files a format reads.
            for (auto* name : { "kick.wav", "LOOP.WAV", "snare.Aif", "pad.flac", "tone.mp3", "vox.OGG", "b.aiff" })
                writeShortAudio (folder.getChildFile (name));
            // Entries that are not samples: a text file, a folder holding an empty hat.ogg, and a
            // directory whose name ends in .wav.
            folder.getChildFile ("notes.txt").create();
            folder.getChildFile ("Drums").createDirectory();
            folder.getChildFile ("Drums").getChildFile ("hat.ogg").create();
            folder.getChildFile ("beat.wav").createDirectory(); // a folder named like a sample

            // The browser reads its starting root from this remembered path.
            processor.lastSamplePath = folder.getFullPathName();
            browser = makeBrowser();
            // Being a child of the editor is what lets the browser reach the processor.
            editor.addAndMakeVisible (*browser);
            // ASSERT inside SetUp ends the test early when the rows never appear.
            ASSERT_TRUE (waitForRows (browser->getTree()));
        }

        std::unique_ptr<ZvFileBrowser> makeBrowser()
        {
            auto b = std::make_unique<ZvFileBrowser> (juce::String(), processor.lastSamplePath);
            // The 300 x 480 size matches the first layout case.
            b->setBounds (0, 0, 300, 480);
            return b;
        }

        // An empty name resolves to the folder itself, which is the root rather than a listed row.
        void select (const juce::String& name) { browser->getTree().setSelectedFile (folder.getChildFile (name)); }
        juce::Button& button (const juce::String& text) { return findButton (*browser, text); }
        juce::String loadedPath() const { return processor.currentSamplePath.toString(); }

        /** A real double click on the row showing `file`. */
        void doubleClickRow (const juce::File& file)
        {
            auto& tree = browser->getTree();
            for (int i = 0; i < tree.getNumRowsInTree(); ++i)
                if (auto* item = dynamic_cast<ZvFileTreeItem*> (tree.getItemOnRow (i)); item != nullptr && item->file == file)
                {
                    pumpFor (20); // the tree places its row components asynchronously
                    auto* content = tree.getViewport()->getViewedComponent();
                    // getItemPosition (false) is relative to the topmost item; the test uses it as
                    // coordinates within the viewport's content component and clicks the row's
                    // centre.
                    kerfmill::test::doubleClick (*content, item->getItemPosition (false).toFloat().getCentre());
                    return;
                }
            ADD_FAILURE() << "no row for " << file.getFullPathName();
        }

        // The processor is declared first, so the editor is built after it and destroyed before
        // it; the browser, declared last, is destroyed first while the editor still exists.
        KerfmillAudioProcessor processor;
        KerfmillAudioProcessorEditor editor { processor, processor.meterLeft, processor.meterRight };
        juce::File folder;
        std::unique_ptr<ZvFileBrowser> browser;
    };
}

TEST_F (FileBrowserTest, ListsFoldersAndSampleFilesOfEveryLetterCase)
{
    // Folders and files are interleaved in case-insensitive name order. notes.txt is filtered out,
    // and hat.ogg is not shown because Drums is not expanded.
    EXPECT_EQ (rowNames (browser->getTree()).joinIntoString (" "),
               "b.aiff beat.wav/ Drums/ kick.wav LOOP.WAV pad.flac snare.Aif tone.mp3 vox.OGG");
}

TEST_F (FileBrowserTest, LayoutFollowsTheBrowserSize)
{
    using R = juce::Rectangle<int>;
    // The tree sits 3 pixels inside the panel at the top and the bottom (28 to 31, 380 to 374).
    // The part under the panel is 480 - 408 = 72 pixels at the full height and 430 - 365 = 65 at
    // 430.
    const struct { int width, height; R panel, tree, strip, preview, load, autoSwitch, changeRoot, up; } cases[] = {
        { 300, 480, { 8, 28, 284, 380 }, { 8, 31, 284, 374 }, { 8, 416, 284, 18 }, { 7, 443, 105, 28 },
          { 188, 443, 105, 28 }, { 118, 449, 64, 16 }, { 50, 3, 140, 18 }, { 210, 3, 40, 18 } },
        // Below a height of 440 the part under the list is 65 pixels high.
        { 300, 430, { 8, 25, 284, 340 }, { 8, 28, 284, 334 }, { 8, 372, 284, 16 }, { 7, 396, 105, 26 },
          { 188, 396, 105, 26 }, { 118, 402, 64, 14 }, { 50, 3, 140, 16 }, { 210, 3, 40, 16 } },
    };

    for (const auto& c : cases)
    {
        browser->setSize (c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EXPECT_EQ (browser->getListPanelBounds(), c.panel);
        EXPECT_EQ (browser->getTree().getBounds(), c.tree);
        EXPECT_EQ (browser->getNameStripBounds(), c.strip);
        EXPECT_EQ (button ("Preview").getBounds(), c.preview);
        EXPECT_EQ (button ("Load").getBounds(), c.load);
        EXPECT_EQ (button ("Auto").getBounds(), c.autoSwitch);
        EXPECT_EQ (button ("Change Root").getBounds(), c.changeRoot);
        EXPECT_EQ (button ("Up").getBounds(), c.up);
    }
}

TEST_F (FileBrowserTest, SelectionEnablesPreviewAndLoadForSampleFilesOnly)
{
    // The two folders are not samples even though one is named like a WAV.
    const struct { const char* name; bool isSample; } cases[] = {
        { "kick.wav", true }, { "LOOP.WAV", true }, { "snare.Aif", true }, { "b.aiff", true },
        { "pad.flac", true }, { "tone.mp3", true }, { "vox.OGG", true },
        { "Drums", false }, { "beat.wav", false },
        { "notes.txt", false }, // not listed: selecting it clears the selection
        { "", false },
    };

    for (const auto& c : cases)
    {
        // Starting every case from a selected sample proves that the next selection turns both
        // buttons off again.
        select ("kick.wav"); // from a state with both buttons on
        select (c.name);
        SCOPED_TRACE (c.name);
        EXPECT_EQ (button ("Preview").isEnabled(), c.isSample);
        EXPECT_EQ (button ("Load").isEnabled(), c.isSample);
        // The strip shows the file name only for samples and is empty otherwise.
        EXPECT_EQ (browser->getShownName(), c.isSample ? juce::String (c.name) : juce::String());
    }
}

TEST_F (FileBrowserTest, AutoPreviewsEachSelectedSampleOtherwiseOnlyThePreviewButtonDoes)
{
    // With Auto off, selecting a sample queues no preview.
    select ("kick.wav");
    EXPECT_FALSE (processor.isPreviewLoadPending());

    clickButton (button ("Preview"));
    EXPECT_EQ (processor.getPreviewFile(), folder.getChildFile ("kick.wav"));
    EXPECT_TRUE (processor.isPreviewLoadPending());

    // After Auto is switched on, each selected sample is previewed at once. Selecting a folder
    // keeps the previous preview file.
    clickButton (button ("Auto"));
    select ("LOOP.WAV");
    EXPECT_EQ (processor.getPreviewFile(), folder.getChildFile ("LOOP.WAV"));
    select ("Drums");
    EXPECT_EQ (processor.getPreviewFile(), folder.getChildFile ("LOOP.WAV"));
}

TEST_F (FileBrowserTest, LoadAndDoubleClickLoadThroughTheEditor)
{
    select ("LOOP.WAV");
    clickButton (button ("Load"));
    EXPECT_EQ (loadedPath(), folder.getChildFile ("LOOP.WAV").getFullPathName());
    // Loading leaves the remembered folder at the listed root.
    EXPECT_EQ (processor.lastSamplePath.toString(), folder.getFullPathName());

    // A real double-click on a sample row loads it and shows its name.
    doubleClickRow (folder.getChildFile ("kick.wav"));
    EXPECT_EQ (loadedPath(), folder.getChildFile ("kick.wav").getFullPathName());
    EXPECT_EQ (browser->getShownName(), "kick.wav");

    // A folder opens and loads nothing.
    doubleClickRow (folder.getChildFile ("Drums"));
    EXPECT_EQ (loadedPath(), folder.getChildFile ("kick.wav").getFullPathName());
    // Expanding the folder lists its file while the root stays the same.
    EXPECT_TRUE (pumpUntil ([&] { return rowNames (browser->getTree()).contains ("hat.ogg"); }));
    EXPECT_EQ (browser->getRoot(), folder);
}

TEST_F (FileBrowserTest, DoubleClickChecksAndLoadsTheFileThatWasDoubleClicked)
{
    select ("kick.wav");
    // kick.wav is selected, yet double-clicking a folder or a text file loads nothing, so the
    // selection is not used in place of the clicked file.
    browser->fileDoubleClicked (folder.getChildFile ("Drums"));
    browser->fileDoubleClicked (folder.getChildFile ("notes.txt"));
    EXPECT_EQ (loadedPath(), "");

    select ("Drums");
    // With a folder selected, the double-clicked sample still loads: the argument decides, not the
    // selection.
    browser->fileDoubleClicked (folder.getChildFile ("pad.flac"));
    EXPECT_EQ (loadedPath(), folder.getChildFile ("pad.flac").getFullPathName());
}

TEST_F (FileBrowserTest, SampleThatVanishedAfterListingIsNeitherPreviewedNorLoaded)
{
    select ("kick.wav");
    clickButton (button ("Auto"));
    // The file is deleted after it was listed and selected; preview, load and double-click each
    // check the file when they are used.
    folder.getChildFile ("kick.wav").deleteFile();

    clickButton (button ("Preview"));
    clickButton (button ("Load"));
    browser->fileDoubleClicked (folder.getChildFile ("kick.wav"));
    EXPECT_EQ (processor.getPreviewFile(), juce::File());
    EXPECT_EQ (loadedPath(), "");

    // The whole folder goes while its rows are still shown.
    folder.deleteRecursively();
    // pad.flac is still shown, but selecting it leaves Load off; Up keeps the root at the vanished
    // folder, and Auto previews nothing.
    select ("pad.flac");
    EXPECT_FALSE (button ("Load").isEnabled());
    clickButton (button ("Up"));
    EXPECT_EQ (browser->getRoot(), folder);
    EXPECT_EQ (processor.getPreviewFile(), juce::File());
}

TEST_F (FileBrowserTest, WithoutAnEditorNothingReachesTheProcessor)
{
    // Removed from the editor before any action, so none of the actions below can reach the
    // processor.
    editor.removeChildComponent (browser.get());
    select ("kick.wav");
    clickButton (button ("Auto"));
    select ("pad.flac");
    clickButton (button ("Preview"));
    clickButton (button ("Load"));
    browser->fileDoubleClicked (folder.getChildFile ("kick.wav"));

    EXPECT_EQ (processor.getPreviewFile(), juce::File());
    EXPECT_EQ (loadedPath(), "");
}

TEST_F (FileBrowserTest, StartsAtTheRememberedFolderHomeWhenEmptyNowhereWhenGone)
{
    // A full path to an existing folder is used as the root, and an empty path falls back to the
    // test home. A missing folder or a relative path gives no root.
    const struct { juce::String remembered; juce::File root; } cases[] = {
        { folder.getChildFile ("Drums").getFullPathName(), folder.getChildFile ("Drums") },
        { "", getTestHome() },
        { folder.getChildFile ("gone").getFullPathName(), {} },
        { "samples/Drums", {} }, // not a full path
    };

    for (const auto& c : cases)
    {
        processor.lastSamplePath = c.remembered;
        auto other = makeBrowser();
        EXPECT_EQ (other->getRoot(), c.root) << c.remembered;
        // Only the rootless cases require an empty tree.
        if (c.root == juce::File())
            EXPECT_EQ (other->getTree().getNumRowsInTree(), 0);
    }
}

TEST_F (FileBrowserTest, UpMovesToTheParentFolderAndRemembersIt)
{
    processor.lastSamplePath = folder.getChildFile ("Drums").getFullPathName();
    auto drums = makeBrowser();
    clickButton (findButton (*drums, "Up"));
    EXPECT_EQ (drums->getRoot(), folder);
    EXPECT_EQ (processor.lastSamplePath.toString(), folder.getFullPathName());
    // Clicking Up leaves the button back in its normal state.
    EXPECT_EQ (findButton (*drums, "Up").getState(), juce::Button::buttonNormal);

    // At the top of the file system the root stays, and is remembered.
    processor.lastSamplePath = "/";
    auto top = makeBrowser();
    clickButton (findButton (*top, "Up"));
    EXPECT_EQ (top->getRoot(), juce::File ("/"));
    EXPECT_EQ (processor.lastSamplePath.toString(), "/");

    // Without a root it does nothing.
    processor.lastSamplePath = folder.getChildFile ("gone").getFullPathName();
    auto none = makeBrowser();
    clickButton (findButton (*none, "Up"));
    EXPECT_EQ (none->getRoot(), juce::File());
    // With no root, Up also leaves the remembered path unchanged.
    EXPECT_EQ (processor.lastSamplePath.toString(), folder.getChildFile ("gone").getFullPathName());
}

TEST_F (FileBrowserTest, ChangeRootMovesTheRootButNotTheRememberedFolder)
{
    select ("kick.wav");
    browser->rootChosen (folder.getChildFile ("Drums"));
    EXPECT_EQ (browser->getRoot(), folder.getChildFile ("Drums"));
    ASSERT_TRUE (waitForRows (browser->getTree()));
    EXPECT_EQ (rowNames (browser->getTree()).joinIntoString (" "), "hat.ogg");
    // Changing the root drops the selection, so Load turns off and the strip empties.
    EXPECT_FALSE (button ("Load").isEnabled()); // the selected row went with the old root
    EXPECT_EQ (browser->getShownName(), "");

    browser->rootChosen (juce::File()); // cancelled
    EXPECT_EQ (browser->getRoot(), folder.getChildFile ("Drums"));

    // rootChosen does not write lastSamplePath, so a new browser still opens at the original
    // folder.
    EXPECT_EQ (processor.lastSamplePath.toString(), folder.getFullPathName());
    EXPECT_EQ (makeBrowser()->getRoot(), folder);
}

TEST_F (FileBrowserTest, SnapshotShowsFoldersFilesAndTheSelection)
{
    // As in the editor: the embedded faces come through the default look-and-feel.
    ZvCLAF_Base defaultLook;
    ZvCLAF_Base::makeDefault (&defaultLook);
    // The guard is declared after defaultLook, so it resets the default before defaultLook is
    // destroyed, even when an ASSERT returns early.
    const juce::ScopeGuard restoreDefault { [] { ZvCLAF_Base::makeDefault (nullptr); } };

    // Expanding Drums first puts both folder and file rows in the image.
    doubleClickRow (folder.getChildFile ("Drums"));
    ASSERT_TRUE (pumpUntil ([&] { return rowNames (browser->getTree()).contains ("hat.ogg"); }));
    select ("kick.wav");
    // Gives pending asynchronous work time to run before the snapshot is taken.
    pumpFor (50);

    const auto image = saveSnapshot (*browser, "file-browser");
    const auto image2x = saveSnapshot (*browser, "file-browser-200", 2.0f);
    // At scale 2 the 300-pixel-wide browser renders 600 pixels wide.
    EXPECT_EQ (image2x.getWidth(), 600);

    using Theme = ZvFileBrowserTheme3;
    const juce::SharedResourcePointer<Theme> palette;
    const auto& colours = *palette;
    const auto strip = browser->getNameStripBounds();
    const auto tree = browser->getTree().getBounds();

    // x = 2 lies left of the panel, which starts at x = 8.
    EXPECT_EQ (image.getPixelAt (2, 200), colours[Theme::background]);
    EXPECT_EQ (image.getPixelAt (tree.getRight() - 20, tree.getBottom() - 10), colours[Theme::listPanel]);
    EXPECT_EQ (image.getPixelAt (strip.getRight() - 4, strip.getCentreY()), colours[Theme::nameStrip]);

    // The selected row's highlight, right of the icon column, at its right end.
    auto* row = browser->getTree().getSelectedItem (0);
    ASSERT_NE (row, nullptr);
    // The position is relative to the tree's top-left, so adding the tree's origin gives browser
    // coordinates, which match the scale-1 image.
    const auto rowArea = row->getItemPosition (true).translated (tree.getX(), tree.getY());
    EXPECT_EQ (image.getPixelAt (tree.getRight() - 20, rowArea.getCentreY()), colours[Theme::selectedRow]);

    // The shown name is drawn in the strip.
    int textPixels = 0;
    // Scans the strip's centre line from 6 to 60 pixels in; more than 3 pixels differing from the
    // strip colour count as drawn text.
    for (int x = strip.getX() + 6; x < strip.getX() + 60; ++x)
        if (image.getPixelAt (x, strip.getCentreY()) != colours[Theme::nameStrip])
            ++textPixels;
    EXPECT_GT (textPixels, 3);
}

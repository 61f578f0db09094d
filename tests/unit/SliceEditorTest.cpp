/*
 * Drives the slice editor through SliceEditorRig and checks its layout, zoom steps and typed
 * factors, and how the scroll position is kept across zooms. It also checks the waveform drawing
 * of AudioThumbnailComponent, loading of bad or tiny files, following the sample path held in a
 * Value, the play lines overlay and rendered snapshots. Pixel checks map a point in a child's
 * coordinates into the editor render through pixelIn, scaled for renders at 2x. Thumbnail loading,
 * scroll bar reports and the play line timer happen asynchronously, so tests pump the message loop
 * with pumpFor or pumpUntil before checking.
 */
#include "SliceEditorTestRig.h"
#include <sys/stat.h>
#include <limits>

using kerfmill::test::SliceEditorRig;

namespace
{
    const juce::Colour waveformBackground { 0xff3b958f };
    const juce::Colour waveformColour { 0xff88c6c2 };
    const juce::Colour editorBackground { 0xff181820 };
    const juce::Colour endMarkerColour { 0xffffd700 };
    const juce::Colour slicePointColour { 0xfff0f0f0 };

    // The channel count must be non-zero as well, so a thumbnail with no source yet does not count
    // as loaded.
    bool isFullyLoaded (ZvSliceEditor& editor)
    {
        auto& thumbnail = editor.getWaveformView().getThumbnail();
        return thumbnail.getNumChannels() > 0 && thumbnail.isFullyLoaded();
    }

    /** Types into the label as a user does: opens its editor, enters the text, presses return. */
    void typeInto (juce::Label& label, const juce::String& text)
    {
        label.showEditor();
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText (text, false);
        // Closing the editor with false keeps the typed text and commits it, as pressing return
        // would.
        label.hideEditor (false);
    }

    /** The pixel at a point of a component inside the editor, in a render of the editor. */
    juce::Colour pixelIn (const juce::Image& image, ZvSliceEditor& editor, juce::Component& component,
                          juce::Point<int> local, float scale = 1.0f)
    {
        // The point is converted from the child's coordinates to the editor's, then multiplied by
        // the render scale and rounded to a pixel.
        const auto p = editor.getLocalPoint (&component, local).toFloat() * scale;
        return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
    }

    juce::File testFolder (const char* name) { return kerfmill::test::makeTempFolder (name); }

    // Two lists cover the same area when each one minus the other is empty, however their
    // rectangles are split.
    bool sameArea (const juce::RectangleList<int>& a, const juce::RectangleList<int>& b)
    {
        auto onlyA = a, onlyB = b;
        onlyA.subtract (b);
        onlyB.subtract (a);
        return onlyA.isEmpty() && onlyB.isEmpty();
    }
}

//==============================================================================
TEST (SliceEditor, FreshEditorShowsNoFileAtZoomOneWithTheScrollBarShown)
{
    SliceEditorRig rig;
    auto& editor = *rig.editor;

    EXPECT_EQ (editor.getZoomFactorLabel().getText(), "x 1");
    EXPECT_EQ (editor.getHintLabel().getText(), "Right click = add / delete slice marker");
    // At zoom 1 the zoom container and viewport are two pixels narrower than the editor.
    EXPECT_EQ (editor.getZoomContainer().getWidth(), SliceEditorRig::editorWidth - 2);
    EXPECT_EQ (editor.getViewport().getWidth(), SliceEditorRig::editorWidth - 2);
    // The horizontal scroll bar is shown even at zoom 1, when there is nothing to scroll.
    EXPECT_TRUE (editor.getViewport().getHorizontalScrollBar().isVisible());
    EXPECT_FALSE (editor.getViewport().getVerticalScrollBar().isVisible());
    EXPECT_EQ (editor.getWaveformView().getThumbnail().getNumChannels(), 0);

    const auto image = kerfmill::test::renderComponent (editor);
    auto& view = editor.getWaveformView();
    EXPECT_EQ (pixelIn (image, editor, view, { 3, 3 }), waveformBackground);
    EXPECT_EQ (pixelIn (image, editor, editor, { 0, 0 }), editorBackground);
}

TEST (SliceEditor, LayoutKeepsTheRowInOrderAndSurvivesTinySizes)
{
    SliceEditorRig rig;
    auto& e = *rig.editor;
    juce::Component* row[] { &e.getAutoSliceCtrlPanel(), &e.getZoomInButton(), &e.getZoomFactorLabel(),
                             &e.getZoomOutButton(), &e.getResetZoomButton(), &e.getHintLabel() };

    for (size_t i = 1; i < std::size (row); ++i)
    {
        // Each control in the row starts to the right of the one before it, shares the first
        // control's top, and sits below the viewport.
        EXPECT_LT (row[i - 1]->getRight(), row[i]->getX()) << i;
        EXPECT_EQ (row[i]->getY(), row[0]->getY()) << i;
        EXPECT_GT (row[i]->getY(), e.getViewport().getBottom()) << i;
    }
    EXPECT_EQ (e.getZoomInButton().getWidth(), e.getZoomInButton().getHeight());
    EXPECT_LE (e.getHintLabel().getBottom(), SliceEditorRig::editorHeight);

    // Even at sizes down to zero, no control gets a negative size, and a render of the editor may
    // be empty only when its width is 0.
    for (const auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 3 }, { 50, 10 }, { 4000, 20 } })
    {
        e.setSize (size.x, size.y);
        for (auto* child : row)
            EXPECT_GE (juce::jmin (child->getWidth(), child->getHeight()), 0) << size.toString();
        EXPECT_TRUE (kerfmill::test::renderComponent (e).isNull() || size.x > 0);
    }
}

TEST (SliceEditor, ZoomStepsAndTypedFactors)
{
    struct Case
    {
        const char* what;
        std::vector<juce::String> actions; // "U", "D", "R" buttons; anything else is typed
        const char* label;
        double factor;
    };

    // Up adds 0.1 per click (10 clicks give 2) and the factor is clamped to 1..50, so 0.2 gives 1
    // and 75 gives 50. Down from 1.05 stops at 1, and text that does not parse (a word or nan)
    // leaves the factor at 1. Leading blanks and trailing text are ignored, and the label shows at
    // most five decimals while the factor keeps full precision.
    const std::vector<Case> cases {
        { "Up ten times", std::vector<juce::String> (10, "U"), "x 2", 2.0 },
        { "Up past the top", std::vector<juce::String> (600, "U"), "x 50", 50.0 },
        { "Up once", { "U" }, "x 1.1", 1.1 },
        { "Down from 1", { "D" }, "x 1", 1.0 },
        { "Down from 1.05", { "1.05", "D" }, "x 1", 1.0 },
        { "typed 3", { "3" }, "x 3", 3.0 },
        { "typed 0.2", { "0.2" }, "x 1", 1.0 },
        { "typed word", { "zoom" }, "x 1", 1.0 },
        { "typed 75", { "75" }, "x 50", 50.0 },
        { "typed with blanks and tail", { "  2.5x" }, "x 2.5", 2.5 },
        { "typed nan", { "nan" }, "x 1", 1.0 },
        { "typed inf", { "inf" }, "x 50", 50.0 },
        { "typed 3.14159265", { "3.14159265" }, "x 3.14159", 3.14159265 },
        { "Reset after typing", { "12", "R" }, "x 1", 1.0 },
    };

    for (const auto& c : cases)
    {
        SliceEditorRig rig;
        auto& e = *rig.editor;
        for (const auto& a : c.actions)
        {
            if (a == "U")
                kerfmill::test::clickButton (e.getZoomInButton());
            else if (a == "D")
                kerfmill::test::clickButton (e.getZoomOutButton());
            else if (a == "R")
                kerfmill::test::clickButton (e.getResetZoomButton());
            else
                typeInto (e.getZoomFactorLabel(), a);
        }

        EXPECT_EQ (e.getZoomFactorLabel().getText(), c.label) << c.what;
        EXPECT_NEAR (e.getZoomFactor(), c.factor, 1e-9) << c.what;
        // The zoom container is 1000 pixels wide per unit of zoom, truncated, so a factor of 1.1
        // gives 1100.
        EXPECT_EQ (e.getZoomContainer().getWidth(), (int) (1000.0 * e.getZoomFactor())) << c.what;
    }
}

TEST (SliceEditor, ScrollFractionIsKeptByUpAndTypingAndRecentredAtOne)
{
    struct Case
    {
        const char* what;
        int startX;           // the view's left edge at zoom 2 (1.05 for "D"), before the action
        juce::String action;  // "U", "D", "R", "resize" or typed text
        int viewX;            // where the layout puts the view
        float fractionAfter;  // once the scroll bar has reported the new position
    };

    // At zoom 2 the waveform is 2000 wide in a 1000-wide view: the left end is fraction 0.25,
    // the middle 0.5.
    const std::vector<Case> cases {
        { "resize", 0, "resize", 250, 0.375f },             // (2000 - 1000) x 0.25, then centre 750 / 2000
        { "Up", 0, "U", 275, 775.0f / 2100.0f },            // (2100 - 1000) x 0.25
        { "Up from the middle", 500, "U", 550, 0.5f },      // (2100 - 1000) x 0.5
        { "typed 3", 0, "3", 500, 1000.0f / 3000.0f },      // (3000 - 1000) x 0.25
        { "typed 3 from the middle", 500, "3", 1000, 0.5f },
        { "Reset", 0, "R", 0, 0.5f },
        { "Down to exactly 1", 0, "D", 0, 0.5f },
    };

    for (const auto& c : cases)
    {
        SliceEditorRig rig;
        auto& e = *rig.editor;
        const bool down = c.action == "D";
        // Zoom 2 makes the content 2000 wide; for the Down case, 1.05 makes it 1050 so one click
        // reaches exactly 1.
        typeInto (e.getZoomFactorLabel(), down ? "1.05" : "2");
        e.getViewport().setViewPosition (c.startX, 0);
        // Pumping lets the scroll bar report the new position before the fraction is read.
        kerfmill::test::pumpFor (20);
        const auto width = down ? 1050.0f : 2000.0f;
        // The fraction is the centre of the 1000-wide view over the content width, for example (0
        // + 500) / 2000 = 0.25.
        ASSERT_FLOAT_EQ (e.getScrollFraction(), ((float) c.startX + 500.0f) / width) << c.what;

        if (c.action == "U")
            kerfmill::test::clickButton (e.getZoomInButton());
        else if (down)
            kerfmill::test::clickButton (e.getZoomOutButton());
        else if (c.action == "R")
            kerfmill::test::clickButton (e.getResetZoomButton());
        else if (c.action == "resize")
            e.setSize (SliceEditorRig::editorWidth, SliceEditorRig::editorHeight + 1);
        else
            typeInto (e.getZoomFactorLabel(), c.action);

        // The view position is checked right after the action, before the scroll bar has reported;
        // the fraction is checked after pumping.
        EXPECT_EQ (e.getViewport().getViewPositionX(), c.viewX) << c.what;
        kerfmill::test::pumpFor (20);
        EXPECT_NEAR (e.getScrollFraction(), c.fractionAfter, 1e-6) << c.what;
    }
}

//==============================================================================
TEST (SliceEditor, StereoFileDrawsTwoBandsUpperFirst)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioThumbnailCache cache (1);
    AudioThumbnailComponent view (formats, cache);
    view.setSize (200, 101); // bands of 50; the last row belongs to no band

    // A stereo sample of 1 second at 44100 Hz; drawing waits until the thumbnail has read all of
    // it.
    view.setSource (kerfmill::test::writeStereoSample (testFolder ("bands").getChildFile ("s.wav")), 44100.0);
    ASSERT_TRUE (kerfmill::test::pumpUntil ([&] { return view.getThumbnail().isFullyLoaded(); }));

    const auto image = kerfmill::test::renderComponent (view);
    EXPECT_EQ (image.getPixelAt (100, 2), waveformColour);      // full-scale left channel fills its band
    EXPECT_EQ (image.getPixelAt (100, 55), waveformBackground); // the quiet right channel stays near its middle
    // y 75 is the middle of the right band (rows 50 to 99), where even a quiet channel draws.
    EXPECT_EQ (image.getPixelAt (100, 75), waveformColour);
    EXPECT_EQ (image.getPixelAt (100, 100), waveformBackground);
}

// The play lines repaint thin columns far apart: painted alone, each column shows exactly what a
// paint of the whole view shows there, whether the view stretches the thumbnail's points across
// its width (a short file) or draws one column per pixel (a long one).
TEST (SliceEditor, ScatteredColumnsPaintAsInAWholePaint)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioThumbnailCache cache (1);
    constexpr int width = 600, height = 80;
    const juce::Colour untouched (0xffff00ff);

    for (const auto seconds : { 0.05, 3.0 })
    {
        AudioThumbnailComponent view (formats, cache);
        view.setSize (width, height);
        // A fixed seed makes the noise, and so each render, the same on every run.
        juce::Random random (7);
        view.setSource (kerfmill::test::writeWav (testFolder ("columns").getChildFile ("noise.wav"), 44100.0, 1,
                                                  (int) (44100.0 * seconds), [&] (int, int) { return random.nextFloat() * 2.0f - 1.0f; }),
                        44100.0);
        ASSERT_TRUE (kerfmill::test::pumpUntil ([&] { return view.getThumbnail().isFullyLoaded(); }));

        // Full-scale noise: every column of the whole view is waveform from top to bottom.
        const auto whole = kerfmill::test::renderComponent (view);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ (whole.getPixelAt (x, height / 2), waveformColour) << seconds << " s at " << x;

        juce::Image part (juce::Image::RGB, width, height, true);
        // Every pixel starts magenta, so any pixel the clipped paint does not reach stays
        // recognisable.
        part.clear (part.getBounds(), untouched);
        // Adjacent columns 100 and 101 and the last column 599 test neighbours and the right edge
        // as well as isolated columns.
        const std::initializer_list<int> columns { 3, 100, 101, 333, 599 };
        {
            juce::RectangleList<int> region;
            for (const auto x : columns)
                region.add ({ x, 0, 1, height });
            juce::Graphics g (part);
            // The paint is clipped to five one-pixel columns, as the play line repaints do.
            g.reduceClipRegion (region);
            view.paintEntireComponent (g, false);
        }

        // Alike to the last bit of the edges' smoothing, which depends on how much is filled at once.
        const auto alike = [] (juce::Colour a, juce::Colour b)
        {
            return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
                && std::abs (a.getBlue() - b.getBlue()) <= 2;
        };
        for (const auto x : columns)
            for (int y = 0; y < height; ++y)
                ASSERT_TRUE (alike (part.getPixelAt (x, y), whole.getPixelAt (x, y)))
                    << seconds << " s at " << x << ", " << y << ": " << part.getPixelAt (x, y).toString() << " vs " << whole.getPixelAt (x, y).toString();
        // Column 200 lies outside the clip region, so it must keep the starting colour.
        EXPECT_EQ (part.getPixelAt (200, height / 2), untouched) << "painted outside the columns";
    }
}

TEST (SliceEditor, BadFilesKeepThePreviousWaveform)
{
    const auto folder = testFolder ("bad-files");
    const auto good = kerfmill::test::writeStereoSample (folder.getChildFile ("good.wav"));
    folder.getChildFile ("text.wav").replaceWithText ("not audio");
    folder.getChildFile ("folder.wav").createDirectory();
    ASSERT_EQ (::mkfifo (folder.getChildFile ("fifo.wav").getFullPathName().toRawUTF8(), 0600), 0);
    // A 31-second mono file at 8000 Hz (248,000 samples) of constant 0.5, which the editor is
    // expected to reject like the other bad files.
    kerfmill::test::writeWav (folder.getChildFile ("long.wav"), 8000.0, 1, 8000 * 31, [] (int, int) { return 0.5f; });

    SliceEditorRig rig;
    rig.editor->loadAudioFile (good);
    ASSERT_TRUE (kerfmill::test::pumpUntil ([&] { return isFullyLoaded (*rig.editor); }));
    const auto& thumbnail = rig.editor->getWaveformView().getThumbnail();

    for (const auto* name : { "text.wav", "missing.wav", "folder.wav", "fifo.wav", "long.wav" })
    {
        rig.editor->loadAudioFile (folder.getChildFile (name));
        // Pumping gives any asynchronous load time to replace the thumbnail, which must not happen
        // here.
        kerfmill::test::pumpFor (10);
        EXPECT_EQ (thumbnail.getNumChannels(), 2) << name;
        // The thumbnail still shows good.wav's 2 channels and 1 second after every rejected load.
        EXPECT_DOUBLE_EQ (thumbnail.getTotalLength(), 1.0) << name;
    }
}

TEST (SliceEditor, PaintingNeverReadsTheSampleFile)
{
    // Once the thumbnail has the file, the file's bytes are overwritten in place: a paint that
    // went back to the file would find silence (or no audio at all) and draw no waveform.
    const auto file = kerfmill::test::writeStereoSample (testFolder ("no-reads").getChildFile ("s.wav"), 3.0);
    SliceEditorRig rig;
    rig.editor->loadAudioFile (file);
    ASSERT_TRUE (kerfmill::test::pumpUntil ([&] { return isFullyLoaded (*rig.editor); }));

    {
        const auto size = file.getSize();
        // The file is reopened in place and overwritten with zeros at its original size, without
        // being truncated or renamed.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.writeRepeatedByte (0, (size_t) size);
    }

    // Zoom levels 1, 5 and 50 each need the waveform at a different resolution, and none of them
    // may reread the file.
    for (const auto* zoom : { "1", "5", "50" })
    {
        typeInto (rig.editor->getZoomFactorLabel(), zoom);
        const auto image = kerfmill::test::renderComponent (*rig.editor);
        auto& viewport = rig.editor->getViewport();
        const auto& view = rig.editor->getWaveformView();
        // The left channel is a full-scale square wave: its band is waveform colour throughout.
        const auto y = view.getY() + view.getHeight() / 4;
        EXPECT_EQ (pixelIn (image, *rig.editor, viewport, { viewport.getWidth() / 2, y }), waveformColour) << zoom;
    }
}

TEST (SliceEditor, ZeroLengthAndOneSampleFilesDraw)
{
    const auto folder = testFolder ("tiny-files");
    for (const auto length : { 0, 1 })
    {
        SliceEditorRig rig;
        const auto file = kerfmill::test::writeWav (folder.getChildFile (juce::String (length) + ".wav"), 44100.0, 2, length,
                                                    [] (int, int) { return 1.0f; });
        rig.editor->loadAudioFile (file);
        // Files this short may never report fully loaded, so the test waits a fixed time instead
        // of waiting for a condition.
        kerfmill::test::pumpFor (50);
        EXPECT_EQ (rig.editor->getWaveformView().getThumbnail().getNumChannels(), 2) << length;

        for (const auto* zoom : { "1", "50" })
        {
            typeInto (rig.editor->getZoomFactorLabel(), zoom);
            // Rendering at scale 2 also covers drawing at the higher resolution with almost no
            // samples.
            const auto image = kerfmill::test::renderComponent (*rig.editor, 2.0f);
            auto& viewport = rig.editor->getViewport();
            EXPECT_EQ (pixelIn (image, *rig.editor, viewport, { 5, viewport.getHeight() / 2 }, 2.0f), waveformBackground) << length;
        }
    }
}

TEST (SliceEditor, FollowsTheSamplePathAndTheThumbnailCache)
{
    const auto folder = testFolder ("path-value");
    const auto first = kerfmill::test::writeStereoSample (folder.getChildFile ("first.wav"), 1.0);
    const auto second = kerfmill::test::writeStereoSample (folder.getChildFile ("second.wav"), 0.5);

    // The editor watches this Value, so assigning a new path to it makes the editor load that
    // file.
    juce::Value processorPath (first.getFullPathName());
    SliceEditorRig rig (processorPath);
    auto& editor = *rig.editor;
    const auto& thumbnail = editor.getWaveformView().getThumbnail();
    ASSERT_TRUE (kerfmill::test::pumpUntil ([&] { return isFullyLoaded (editor); }));
    EXPECT_DOUBLE_EQ (thumbnail.getTotalLength(), 1.0);

    processorPath = second.getFullPathName();
    // The test waits for the half-second file's length as well as a full load, so it does not pass
    // while the old thumbnail is still shown.
    ASSERT_TRUE (kerfmill::test::pumpUntil ([&] { return thumbnail.getTotalLength() == 0.5 && isFullyLoaded (editor); }));

    // A path naming no file, or no absolute path, changes nothing.
    for (const auto* path : { "/nonexistent/x.wav", "relative.wav", "" })
    {
        // The Value accepts each of these paths, but the editor keeps the half-second file loaded.
        processorPath = juce::String (path);
        kerfmill::test::pumpFor (20);
        EXPECT_DOUBLE_EQ (thumbnail.getTotalLength(), 0.5) << path;
    }

    // A file read completely before comes back from the cache at once.
    editor.loadAudioFile (first);
    // These are checked right after the call without pumping, so the thumbnail must come from the
    // cache synchronously.
    EXPECT_TRUE (thumbnail.isFullyLoaded());
    EXPECT_DOUBLE_EQ (thumbnail.getTotalLength(), 1.0);
}

TEST (SliceEditor, ConstructorWithAnUnreadablePathShowsNoFile)
{
    const auto unreadable = testFolder ("unreadable").getChildFile ("x.wav");
    unreadable.replaceWithText ("text");
    // A path that names a file holding text leaves the editor empty when it is passed at
    // construction.
    SliceEditorRig rig (juce::Value (unreadable.getFullPathName()));
    kerfmill::test::pumpFor (20);
    EXPECT_EQ (rig.editor->getWaveformView().getThumbnail().getNumChannels(), 0);
}

//==============================================================================
TEST (SliceEditor, PlayLinesSitAtTheVoicesPositionsAndFollowTheZoom)
{
    struct Case
    {
        const char* what;
        std::vector<float> positions;
        const char* zoom;
        std::vector<int> xs;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Positions are fractions of the waveform width (1000 at zoom 1, 2000 at zoom 2) and are
    // rounded to the nearest pixel: 0.0004 gives 0 and 0.0006 gives 1. Negative values mark idle
    // voices, and 1.0, values above it and NaN draw no line.
    const std::vector<Case> cases {
        { "idle voices draw nothing", { -1.0f, -1.0f }, "1", {} },
        { "two voices", { -1.0f, 0.5f, 0.25f }, "1", { 500, 250 } },
        { "zoom 2", { 0.5f, 0.25f }, "2", { 1000, 500 } },
        { "the end and beyond draw nothing", { 1.0f, 7.0f, nan }, "1", {} },
        { "start", { 0.0f, 0.0004f, 0.0006f }, "1", { 0, 0, 1 } },
    };

    for (const auto& c : cases)
    {
        SliceEditorRig rig;
        typeInto (rig.editor->getZoomFactorLabel(), c.zoom);
        // The rig supplies these positions to the overlay in voice order, and idle entries are
        // left out of the lines.
        rig.positions = c.positions;
        auto& overlay = rig.editor->getPlaybackPosOverlay();

        // The overlay's own 16 ms timer picks the positions up.
        EXPECT_TRUE (kerfmill::test::pumpUntil ([&] { return overlay.getLineXs() == c.xs; }, 1000)) << c.what;

        // The view is scrolled to the start so the line positions match the overlay's coordinates
        // in view.
        rig.editor->getViewport().setViewPosition (0, 0);
        const auto image = kerfmill::test::renderComponent (*rig.editor);
        // Lines beyond the viewport's width, such as x 1000 at zoom 2, are off screen and have no
        // pixel to check.
        for (const auto x : c.xs)
            if (x < rig.editor->getViewport().getWidth())
                EXPECT_EQ (pixelIn (image, *rig.editor, overlay, { x, overlay.getHeight() / 2 }), juce::Colour (juce::Colours::white)) << c.what;
    }
}

TEST (SliceEditor, PlayLineTickRepaintsOnlyTheColumnsThatChanged)
{
    SliceEditorRig rig;
    auto& overlay = rig.editor->getPlaybackPosOverlay();
    const auto h = overlay.getHeight();

    rig.positions = { 0.5f, -1.0f };
    // The timer is called directly, twice: the second call sees the same positions and so repaints
    // nothing.
    overlay.timerCallback();
    overlay.timerCallback();
    EXPECT_TRUE (overlay.getLastRepaintedArea().isEmpty());

    // 0.501 moves the first line from 500 to 501 and a new line appears at 200, so the old and new
    // columns are repainted.
    rig.positions = { 0.501f, 0.2f };
    overlay.timerCallback();
    juce::RectangleList<int> expected;
    for (const auto x : { 500, 501, 200 })
        expected.add ({ x, 0, 1, h });
    EXPECT_TRUE (sameArea (overlay.getLastRepaintedArea(), expected));

    rig.positions = { -1.0f, -1.0f };
    overlay.timerCallback();
    EXPECT_TRUE (overlay.getLineXs().empty());
    // Clearing both lines repaints only their old columns, 501 and 200, which span x 200 to 501: a
    // width of 302.
    EXPECT_EQ (overlay.getLastRepaintedArea().getBounds(), juce::Rectangle<int> (200, 0, 302, h));
}

//==============================================================================
TEST (SliceEditor, SnapshotsWithAStereoSampleMarkersAndPlayLines)
{
    SliceEditorRig rig;
    auto& editor = *rig.editor;
    // Eight decaying hits, the right channel a little later and softer: something a person
    // recognises as a drum loop.
    constexpr double rate = 44100.0;
    // Each hit lasts a quarter second (11025 samples), so the eight hits make a two-second loop.
    const auto hitLength = (int) (rate / 4.0);
    juce::Random noise (3);
    const auto loop = kerfmill::test::writeWav (testFolder ("snapshot").getChildFile ("loop.wav"), rate, 2, 8 * hitLength,
                                                [&] (int channel, int i)
                                                {
                                                    // t is the time since the current hit began; the
                                                    // right channel starts 400 samples later, and before
                                                    // that the envelope is 0.
                                                    const auto t = (double) (i % hitLength - channel * 400) / rate;
                                                    // The envelope decays as exp(-18t), with peaks of
                                                    // 0.95 on the left and 0.7 on the right.
                                                    const auto envelope = t < 0.0 ? 0.0 : std::exp (-t * 18.0) * (channel == 0 ? 0.95 : 0.7);
                                                    // A 90 Hz sine at 0.6 plus noise at 0.4, shaped by
                                                    // the envelope.
                                                    return (float) (envelope * (0.6 * std::sin (t * 2.0 * juce::MathConstants<double>::pi * 90.0)
                                                                                + 0.4 * (noise.nextDouble() * 2.0 - 1.0)));
                                                });
    editor.loadAudioFile (loop);
    ASSERT_TRUE (kerfmill::test::pumpUntil ([&] { return isFullyLoaded (editor); }));

    // The model's slice end is set to 0.9, which places the end marker before the end of the
    // waveform.
    rig.loadModel ({ { SliceData::sliceEndId, 0.9 } });
    editor.getAutoSliceCtrlPanel().getSliceSizeBox().setSelectedId (3);
    // Choosing item 3 in the slice size box and clicking Slice creates the markers that the checks
    // below look up by name.
    kerfmill::test::clickButton (editor.getAutoSliceCtrlPanel().getSliceButton());
    rig.positions = { 0.3f, -1.0f, 0.62f };
    // Calling the timer directly puts the play lines at 0.3 and 0.62 without waiting for it, and
    // the idle middle voice draws nothing.
    editor.getPlaybackPosOverlay().timerCallback();

    auto& overlay = editor.getSlicePointsOverlay();
    auto* endMarker = rig.marker ("E");
    auto* second = rig.marker ("2");
    ASSERT_NE (endMarker, nullptr);
    ASSERT_NE (second, nullptr);

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto name = "slice-editor-" + juce::String (juce::roundToInt (scale * 100.0f));
        // The snapshot is saved under a name ending in 100 or 200 for the render scale, and the
        // returned image is checked as well.
        const auto image = kerfmill::test::saveSnapshot (editor, name, scale);
        SCOPED_TRACE (name.toStdString());

        // A point inside a marker's head, 3 pixels left of its horizontal centre and 4 down,
        // converted to the overlay's coordinates.
        const auto headCentre = [&] (SliceMarker* m) { return overlay.getLocalPoint (m, juce::Point<int> (m->getWidth() / 2 - 3, 4)); };
        EXPECT_EQ (pixelIn (image, editor, overlay, headCentre (endMarker), scale), endMarkerColour);
        EXPECT_EQ (pixelIn (image, editor, overlay, headCentre (second), scale), slicePointColour);

        auto& line = editor.getPlaybackPosOverlay();
        // The line for position 0.3 falls at x 300 of the 1000-wide waveform at zoom 1.
        EXPECT_EQ (pixelIn (image, editor, line, { 300, line.getHeight() / 2 }, scale), juce::Colour (juce::Colours::white));
        // Near the bottom-left corner, below the row of controls, only the editor background
        // shows.
        EXPECT_EQ (pixelIn (image, editor, editor, { 2, SliceEditorRig::editorHeight - 2 }, scale), editorBackground);
    }
}

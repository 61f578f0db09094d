/*
 * Shows a sample's waveform in a viewport that zooms horizontally and scrolls, and lays out the
 * zoom controls in a row beneath it. Two fields carry the shared state: zoomFactor, always clamped
 * to minZoomFactor..maxZoomFactor, and scrollFraction, the centre of the visible range as a share
 * of the scrollable width. Every zoom action sets the factor and calls zoomChanged, which relabels
 * and re-runs resized. resized takes its rectangles from resize_guiBounds, widens the zoom
 * container to viewport width times the factor, and puts the view back at scrollFraction.
 * scrollBarMoved writes the fraction back from user scrolling, except while resized is resizing
 * the container.
 */
#include "views/ZvSliceEditor.h"
#include "platform/ThreadStop.h"
#include "engine/AudioFileLoader.h"
#include "platform/BoundedFileReader.h"

namespace
{
    const juce::Colour scrollBackground { 0xff202020 };
    const juce::Colour buttonColour { 0xffdddddd };
    const juce::Colour buttonOnColour { 0xff000000 };
    const juce::Colour zoomLabelBackground { 0xff121212 };

    // Hold timing for the zoom buttons: the first repeat comes after 350 ms, then one every 50 ms,
    // so holding a button steps the factor by zoomStep twenty times a second.
    constexpr int firstRepeatMs = 350;
    constexpr int repeatMs = 50;

    // Layout, as fractions of the editor's width W and height H (and of the viewport width).
    constexpr float topPerHeight = 0.015f;
    constexpr float viewPerHeight = 0.81f;
    constexpr float scrollBarPerView = 0.08f;
    constexpr float gapPerWidth = 0.008f;
    constexpr float zoomGapPerView = 0.1f;
    constexpr float rowStartPerWidth = 0.039f;
    constexpr float rowGapPerHeight = 0.03f;
    constexpr float rowBottomPerHeight = 0.969f;
    constexpr float autoSlicePerWidth = 0.28f;
    constexpr float zoomLabelPerRow = 2.3f;
    constexpr float resetZoomPerRow = 3.3f;
    constexpr float hintPerView = 0.25f;
    // The scroll fraction of a centred view, also passed as the vertical proportion to
    // setViewPositionProportionately; zooming fully out or resetting returns the scroll to it.
    constexpr double centredFraction = 0.5;

    // The thumbnail's own arithmetic indexes its points with ints; a declared size beyond this
    // many points (channels x points per channel) is no sample this plug-in can play.
    constexpr juce::int64 maxThumbnailPoints = juce::int64 (1) << 22;

    // Off fill and off text share one colour, and on fill and on text share another.
    void setButtonColours (juce::TextButton& button)
    {
        button.setColour (juce::TextButton::buttonColourId, buttonColour);
        button.setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
        button.setColour (juce::TextButton::textColourOffId, buttonColour);
        button.setColour (juce::TextButton::textColourOnId, buttonOnColour);
    }

    /** A reader whose file the engine would take, and whose waveform stays small. */
    bool isShowableSample (const juce::AudioFormatReader& reader)
    {
        // The positive-rate test is false for a NaN rate too, and it keeps the division on the
        // next test away from zero.
        if (! (reader.sampleRate > 0.0) || reader.numChannels == 0 || reader.lengthInSamples < 0)
            return false;

        // Written as a negated < so that a NaN duration is refused as well; for example 441,000
        // samples at 44,100 Hz gives 10 seconds.
        if (! ((double) reader.lengthInSamples / reader.sampleRate < AudioFileLoader::maxFileSeconds))
            return false;

        // One point per sourceSamplesPerThumbnailSample samples plus one for the remainder, then
        // times the channels; the product is taken in int64 so it cannot overflow before it is
        // compared with 2^22.
        const auto pointsPerChannel = 1 + reader.lengthInSamples / AudioThumbnailComponent::sourceSamplesPerThumbnailSample;
        return pointsPerChannel * (juce::int64) reader.numChannels <= maxThumbnailPoints;
    }
}

// resized runs before the stored path is loaded, so the container already has its bounds when a
// waveform source is first set.
ZvSliceEditor::ZvSliceEditor (int, SliceData& sliceData, juce::Value samplePath, PlayPositions playPositions)
    : zoomContainer (formatManager, thumbnailCache, sliceData, std::move (playPositions))
{
    // false means the viewport does not own the container, which is a member and is destroyed with
    // this editor.
    viewport.setViewedComponent (&zoomContainer, false);
    // Only the horizontal scroll bar exists and it never auto-hides, so its thickness is always
    // subtracted from the container height in resize_guiBounds.
    viewport.setScrollBarsShown (false, true);
    viewport.getHorizontalScrollBar().setAutoHide (false);
    viewport.setScrollBarThickness ((int) scrollBarThickness);
    // The viewport itself takes no clicks, but its children, the container and its overlays, still
    // get them.
    viewport.setInterceptsMouseClicks (false, true);

    auto& scrollBar = viewport.getHorizontalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId, theme->colours[Kerfmill_Theme::teal]);
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, scrollBackground);
    scrollBar.setLookAndFeel (&scrollbarLookAndFeel);
    // Keeps scrollFraction in step when the user drags or clicks the scroll bar.
    scrollBar.addListener (this);
    addAndMakeVisible (viewport);

    // Both loadAudioFile and the zoom container's thumbnails read through this manager, so the
    // formats must be registered before the first load below.
    formatManager.registerBasicFormats();

    zoomInButton.setTooltip ("Zoom In  :  ");
    zoomOutButton.setTooltip ("Zoom Out  :  ");
    for (auto* button : { &zoomInButton, &zoomOutButton })
    {
        button->setLookAndFeel (&scaleButtonLookAndFeel);
        button->setRepeatSpeed (firstRepeatMs, repeatMs);
    }
    resetZoomButton.setLookAndFeel (&flatButtonLookAndFeel);
    resetZoomButton.setTooltip ("Reset Zoom  :  resets zoom");

    zoomInButton.onClick = [this] { zoomIn(); };
    zoomOutButton.onClick = [this] { zoomOut(); };
    resetZoomButton.onClick = [this] { resetZoom(); };

    for (auto* button : { &zoomInButton, &zoomOutButton, &resetZoomButton })
    {
        setButtonColours (*button);
        addAndMakeVisible (button);
    }

    zoomFactorLabel.setLookAndFeel (&zoomFactorLabelLookAndFeel);
    zoomFactorLabel.setColour (juce::Label::backgroundColourId, zoomLabelBackground);
    // The initial factor 1.0 is shown as "x 1".
    zoomFactorLabel.setText (formatZoomFactor (zoomFactor), juce::dontSendNotification);
    // Editable on a single click, and losing focus keeps the typed text; each committed edit goes
    // through applyTypedZoom.
    zoomFactorLabel.setEditable (true, false, false);
    zoomFactorLabel.onTextChange = [this] { applyTypedZoom(); };
    addAndMakeVisible (zoomFactorLabel);

    // What the user never sees: the info label, the file buttons and the transport.
    infoLabel.setLookAndFeel (&infoLabelLookAndFeel);
    infoLabel.setEditable (false);
    addAndMakeVisible (infoLabel);
    openButton.onClick = [this] { openFileChooser(); };
    playButton.setColour (juce::TextButton::buttonColourId, juce::Colours::green);
    stopButton.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    // Both stay disabled until a file loads; loadAudioFile enables Play.
    playButton.setEnabled (false);
    stopButton.setEnabled (false);
    for (auto* button : { &openButton, &playButton, &stopButton })
        addAndMakeVisible (button);

    resized();
    addAndMakeVisible (autoSliceCtrlPanel);

    // referTo shares the caller's value source, so a path set elsewhere reaches valueChanged.
    samplePathValue.referTo (samplePath);
    samplePathValue.addListener (this);
    // juce::File needs an absolute path, so an empty or relative stored path is skipped here.
    if (const auto path = samplePathValue.toString(); path.isNotEmpty() && juce::File::isAbsolutePath (path))
        loadAudioFile (juce::File (path));

    hintLabel.setText ("Right click = add / delete slice marker", juce::dontSendNotification);
    hintLabel.setEditable (false);
    hintLabel.setLookAndFeel (&paramNameLabelLookAndFeel.get());
    hintLabel.setColour (juce::Label::backgroundColourId, theme->colours[Kerfmill_Theme::sliceEditorGround]);
    hintLabel.setColour (juce::Label::textColourId, theme->colours[Kerfmill_Theme::hintText]);
    hintLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (hintLabel);

    // paint fills every pixel with the ground colour, so the framework need not draw what lies
    // behind.
    setOpaque (true);
}

// The cache thread stops first, while every member still exists; only then are the listeners and
// look-and-feels detached.
ZvSliceEditor::~ZvSliceEditor()
{
    // The framework's cache stops its thread with a time limit and kills it when a thumbnail's
    // read outlasts that. Stopped here first, without one, it ends after the slice it is in,
    // before the thumbnails it reads for and the format manager they read through go.
    ThreadStop::untilEnded (thumbnailCache.getTimeSliceThread());

    viewport.getHorizontalScrollBar().removeListener (this);
    viewport.getHorizontalScrollBar().setLookAndFeel (nullptr);
    samplePathValue.removeListener (this);
    // The transport lets go of readerSource here in the body, before either member is destroyed.
    transportSource.setSource (nullptr);

    // Each of these was given a look-and-feel that is a member of this editor, so none may still
    // point to it once the members go.
    for (juce::Component* child : { (juce::Component*) &zoomInButton, (juce::Component*) &zoomOutButton,
                                    (juce::Component*) &resetZoomButton, (juce::Component*) &zoomFactorLabel,
                                    (juce::Component*) &hintLabel, (juce::Component*) &infoLabel })
        child->setLookAndFeel (nullptr);
}

//==============================================================================
juce::String ZvSliceEditor::formatZoomFactor (double factor)
{
    char text[32] {};
    // %g keeps at most six significant digits and drops trailing zeros: 1.0 gives "x 1", 2.5 gives
    // "x 2.5", and 1.1 + 0.1, which is not exactly 1.2, still shows "x 1.2".
    std::snprintf (text, sizeof (text), "%g", factor);
    return "x " + juce::String (text);
}

// Every zoom action ends here. dontSendNotification keeps onTextChange from firing, which would
// call applyTypedZoom again, and resized lays the container out at its new width.
void ZvSliceEditor::zoomChanged()
{
    zoomFactorLabel.setText (formatZoomFactor (zoomFactor), juce::dontSendNotification);
    resized();
}

void ZvSliceEditor::zoomIn()
{
    // Clamped to [1, 50]: at 49.95 a step up gives 50, not 50.05.
    zoomFactor = juce::jlimit (minZoomFactor, maxZoomFactor, zoomFactor + zoomStep);
    zoomChanged();
}

void ZvSliceEditor::zoomOut()
{
    zoomFactor = juce::jlimit (minZoomFactor, maxZoomFactor, zoomFactor - zoomStep);
    // Once the clamp lands on the minimum, the container is as wide as the viewport, so the
    // fraction goes back to centred and the next zoom-in starts from the middle.
    if (zoomFactor == minZoomFactor)
        scrollFraction = (float) centredFraction;
    zoomChanged();
}

void ZvSliceEditor::resetZoom()
{
    zoomFactor = minZoomFactor;
    scrollFraction = (float) centredFraction;
    zoomChanged();
}

// Typed text is parsed and clamped: zero, negative or unreadable text gives 1, and "200" gives 50.
// zoomChanged rewrites the label, so typing "2.50" shows "x 2.5".
void ZvSliceEditor::applyTypedZoom()
{
    // Text that does not start with a number reads as 0; so does "nan".
    auto typed = zoomFactorLabel.getText().getDoubleValue();
    // Every comparison inside jlimit is false for NaN, which would let it through unclamped; as 0
    // it is clamped to the minimum.
    if (std::isnan (typed))
        typed = 0.0;

    zoomFactor = juce::jlimit (minZoomFactor, maxZoomFactor, typed);
    zoomChanged();
}

//==============================================================================
void ZvSliceEditor::loadAudioFile (juce::File file)
{
    // A FIFO or device named by a stored path would block the window on opening.
    if (! BoundedFileReader::isRegularFile (file))
        return;

    // The reader stays owned here until the new source takes it, so any early return below deletes
    // it.
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr || ! isShowableSample (*reader))
        return;

    // The rate has to be read before release() empties the pointer.
    const auto rate = reader->sampleRate;
    // true: the source owns the reader and deletes it.
    auto newSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    // The transport moves to the new source before readerSource is replaced, so it never holds a
    // deleted source; the rate is the file's own sample rate.
    transportSource.setSource (newSource.get(), 0, nullptr, rate);
    readerSource = std::move (newSource);
    playButton.setEnabled (true);

    // The waveform view is given the file and its rate, while the reader stays with the transport.
    getWaveformView().setSource (file, rate);
    getWaveformView().repaint();
    repaint();
}

// Unlike the constructor's load, this one also checks that the file exists; loadAudioFile then
// refuses anything that is not a regular file.
void ZvSliceEditor::valueChanged (juce::Value&)
{
    const auto path = samplePathValue.toString();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    if (const juce::File file (path); file.existsAsFile())
        loadAudioFile (file);
}

void ZvSliceEditor::openFileChooser()
{
    // Through the plug-in's own chooser, as every other: its dialog program runs through the
    // ChildProcessRunner, and it answers only while this editor exists.
    ZvChooser::Request request;
    request.title = "Select a Wave file to play...";
    request.mode = ZvChooser::Mode::openFile;
    request.filePatterns = "*.wav; *.aiff; *.aif; *.mp3; *.flac; *.ogg";
    request.centreAround = this;

    // The SafePointer turns a result that arrives after this editor has been deleted into a no-op;
    // an empty juce::File result loads nothing.
    fileChooser.launch (request, [safeThis = juce::Component::SafePointer<ZvSliceEditor> (this)] (const juce::File& chosen)
                        {
                            if (safeThis != nullptr && chosen != juce::File())
                                safeThis->loadAudioFile (chosen);
                        });
}

//==============================================================================
void ZvSliceEditor::scrollBarMoved (juce::ScrollBar* scrollBar, double)
{
    // While the layout resizes the zoom container the framework reports the container's
    // transient position at once; the fraction the layout is about to apply must survive that.
    if (layingOutViewport || scrollBar == nullptr)
        return;

    // Stores the centre of the visible range as a share of the whole: for a visible range of 200
    // to 400 out of 1000, (200 + 100) / 1000 = 0.3. jmax keeps a zero total from dividing.
    const auto visible = scrollBar->getCurrentRange();
    const auto total = scrollBar->getMaximumRangeLimit();
    scrollFraction = (float) ((visible.getStart() + visible.getLength() * 0.5) / juce::jmax (total, 1.0));
}

// Only computes the area members; resized applies them. For H = 400: top = 6, viewH = 324, scroll
// bar 25, container height 299, rowY = 6 + 324 + 12 = 342, bottom = 387, rowH = 45.
void ZvSliceEditor::resize_guiBounds()
{
    updateGuiBoundsIfChanged();

    const auto W = getWidth();
    const auto H = getHeight();
    const auto w = (float) W;
    const auto h = (float) H;

    const auto top = (int) (topPerHeight * h);
    const auto viewH = juce::jmax (0, (int) (viewPerHeight * h));
    // One pixel inset on each side; below a width of 3 the width becomes 0 rather than negative.
    const auto viewW = W > 2 ? W - 2 : 0;
    viewportArea = { 1, top, viewW, viewH };

    const auto sb = juce::jmin ((int) (scrollBarPerView * (float) viewH), viewH);
    scrollBarThickness = (float) sb;
    // The container is the viewport width times the zoom, so 798 at x 2.5 gives 1995 pixels; its
    // height leaves room for the scroll bar.
    zoomContainerArea = { 1, top, juce::jmax (0, (int) ((double) viewW * zoomFactor)), viewH - sb };

    const auto gap = juce::jmax (2, (int) (gapPerWidth * w));
    const auto zoomGap = juce::jmax (1, (int) (zoomGapPerView * (float) viewW));
    const auto x0 = juce::jmax (1, (int) (rowStartPerWidth * w));
    auto rowY = top + viewH + juce::jmax (2, (int) (rowGapPerHeight * h));
    const auto bottom = (int) (rowBottomPerHeight * h);
    const auto rowH = juce::jmax (0, bottom - rowY);
    // A window too short for the row collapses it to zero height at bottom instead of letting it
    // overlap the viewport.
    if (bottom < rowY)
        rowY = bottom;

    autoSliceArea = { x0 + 1, rowY, juce::jmax (0, (int) (autoSlicePerWidth * w)), rowH };
    // Square zoom buttons of row height; each control starts at the right edge of the one before
    // it, so the row chains from left to right.
    zoomInArea = { autoSliceArea.getRight() + zoomGap, rowY, rowH, rowH };
    zoomFactorArea = { zoomInArea.getRight() + gap, rowY, juce::jmax (0, (int) (zoomLabelPerRow * (float) rowH)), rowH };
    zoomOutArea = { zoomFactorArea.getRight() + gap, rowY, rowH, rowH };
    resetZoomArea = { zoomOutArea.getRight() + gap, rowY, juce::jmax (0, (int) (resetZoomPerRow * (float) rowH)), rowH };
    hintArea = { resetZoomArea.getRight() + zoomGap, rowY, juce::jmax (0, (int) (hintPerView * (float) viewW)), rowH };
}

void ZvSliceEditor::resized()
{
    resize_guiBounds();

    {
        // While this is set, scrollBarMoved returns early, so the fraction from before the resize
        // survives. The setter restores false on leaving the block.
        const juce::ScopedValueSetter<bool> layingOut (layingOutViewport, true);
        viewport.setBounds (viewportArea);
        // Set again because resize_guiBounds derives the thickness from the new viewport height.
        viewport.setScrollBarThickness ((int) scrollBarThickness);
        zoomContainer.setBounds (zoomContainerArea);
    }

    // Places the view at the fraction of the scrollable distance; the scroll bar then reports the
    // new position and the fraction follows it.
    viewport.setViewPositionProportionately (scrollFraction, centredFraction);

    zoomInButton.setBounds (zoomInArea);
    zoomOutButton.setBounds (zoomOutArea);
    resetZoomButton.setBounds (resetZoomArea);
    zoomFactorLabel.setBounds (zoomFactorArea);
    autoSliceCtrlPanel.setBounds (autoSliceArea);
    hintLabel.setBounds (hintArea);
}

void ZvSliceEditor::paint (juce::Graphics& g)
{
    // The fill that setOpaque(true) in the constructor depends on.
    g.fillAll (theme->colours[Kerfmill_Theme::sliceEditorGround]);
}

/*
 * Builds the plugin window: side strips, top bar, main and footer panels, tooltip strip, the
 * sliding browser panel, and the handling of top-bar commands and menu items. The constructor sets
 * shared colours and makes the panels from the processor's state. It then builds the frame and
 * browser, and only then applies the resizer, the renderer and the stored size, in that order.
 * resized recomputes the layout from the window size and places each child. Three timer ids carry
 * delayed work: refreshing slice markers after a preset or paste, storing the window size once
 * resizing pauses, and repainting after the browser closes. Window settings live on the processor
 * and are written through updateAndSaveSettingFile.
 */
#include "editor/PluginEditor.h"
#include "core/PluginProcessor.h"
#include "core/ZvPluginMenuItems.h"
#include "editor/Kerfmill_UnitPanel.h"
#include "platform/OpenGLAvailability.h"
#include "editor/SampleFileCheck.h"
#include "editor/SnapshotCopyMenu.h"
#include "editor/WindowSizeMemory.h"
#include "lookandfeel/ZvScale.h"
#include "views/ZvSliceEditor.h"

namespace
{
    constexpr const char* presetFileWildcard = "*.zip";
    constexpr const char* homePageAddress = "https://www.zarvello.com/";
    constexpr const char* manualPageAddress = "https://www.zarvello.com/kerfmill-free/manual/";
    constexpr const char* bugReportAddress = "https://www.zarvello.com/support/bug-report/";

    constexpr const char* titleText = "KERFMILL free";
    constexpr const char* makerText = "Zarvello";
    constexpr const char* browserButtonText = "BROWSER";
    constexpr const char* browserButtonTooltip = "File Browser  :  opens the browser panel for loading sample file";
    constexpr const char* browserPanelName = "File Browser";

    constexpr juce::uint32 sideWoodFill = 0xff5c656a;
    constexpr juce::uint32 sideWoodLine = 0xb2000000;
    constexpr juce::uint32 tooltipTextColour = 0xffababab;
    constexpr juce::uint32 browserButtonColour = 0xff026e6e;
    constexpr juce::uint32 browserButtonOnColour = 0xff03a5a5;
    constexpr float sampleNameTextDarken = 0.3f;
    constexpr float browserButtonTextOnDarken = 0.2f;

    constexpr juce::uint32 dismissButtonColour = 0xffdddddd;
    constexpr juce::uint32 bubbleOutlineColour = 0xff202020;
    constexpr juce::uint32 menuBackgroundColour = 0xff242021;
    constexpr juce::uint32 menuTextColour = 0xffeae8d3;

    // Layout fractions of the base design.
    constexpr float sideStripFactor = 0.007f;
    constexpr float topBarFactor = 0.057f;
    constexpr float tooltipStripFactor = 0.91f;
    constexpr float footerFactor = 0.163f;
    constexpr float browserButtonFactor = 0.075f;
    constexpr float titleRowInsetFactor = 0.01f;
    constexpr float titleGapFactor = 0.008f;
    constexpr float titleWidthFactor = 0.1f;
    constexpr float makerWidthFactor = 0.08f;
    constexpr float menuPanelInsetXFactor = 0.05f;
    constexpr float menuPanelInsetYFactor = 0.15f;
    constexpr float tooltipPaddingFactor = 0.2f;
    constexpr float infoXFactor = 0.011f;
    constexpr float infoGapFactor = 0.5f;
    constexpr float tooltipLineWidthFactor = 0.57f;
    constexpr float sampleNameHeightFactor = 0.05f;
    constexpr float sampleNamePaddingFactor = 0.2f;
    constexpr float sampleNameLeftFactor = 0.6f;
    constexpr float sampleNameRightFactor = 0.97f;

    // The reader holds the processor by reference, so it must only be called while the processor
    // exists. Each call returns the engine's play positions, or an empty list when there is no
    // engine or its sample length is not above zero.
    std::function<std::vector<float>()> makePlayPositionReader (KerfmillAudioProcessor& processor)
    {
        return [&processor]() -> std::vector<float>
        {
            // The voices exist once a sample is installed; before that the engine has none.
            if (auto* engine = processor.engine.get(); engine != nullptr && engine->getSampleLength() > 0.0)
                return engine->getPlayPositions();
            return {};
        };
    }
}

//==============================================================================
juce::Rectangle<int> KerfmillAudioProcessorEditor::Layout::getLeftStrip() const
{
    // The strips are stored left first, then right; a missing strip reads as an empty rectangle.
    return sideStrips.getNumRectangles() > 0 ? sideStrips.getRectangle (0) : juce::Rectangle<int>();
}

juce::Rectangle<int> KerfmillAudioProcessorEditor::Layout::getRightStrip() const
{
    return sideStrips.getNumRectangles() > 1 ? sideStrips.getRectangle (1) : juce::Rectangle<int>();
}

KerfmillAudioProcessorEditor::Layout KerfmillAudioProcessorEditor::computeLayout (int w, int h)
{
    Layout l;
    auto area = juce::Rectangle<int> (0, 0, w, h);

    // The side strip is taken first, so every later fraction applies to the narrower area.
    if (auto left = area.removeFromLeft (ZvScale::truncated (area.getWidth(), sideStripFactor)); ! left.isEmpty())
        l.sideStrips.add (left);

    // The right strip copies the left's width, so both strips exist or neither does.
    const auto rightWidth = l.sideStrips.isEmpty() ? 0 : l.sideStrips.getRectangle (0).getWidth();
    if (auto right = area.removeFromRight (rightWidth); ! right.isEmpty())
        l.sideStrips.add (right);

    // The order matters: the tooltip strip takes its height from the top bar, not from the window.
    // The footer's fraction then applies to what remains, and the main panel gets the rest.
    l.topBar = area.removeFromTop (ZvScale::truncated (area.getHeight(), topBarFactor));
    const auto t = l.topBar.getHeight();
    l.tooltipStrip = area.removeFromBottom (ZvScale::truncated (t, tooltipStripFactor));
    const auto b = l.tooltipStrip.getHeight();
    l.footer = area.removeFromBottom (ZvScale::truncated (area.getHeight(), footerFactor));
    l.mainPanel = area;

    const auto a = l.topBar.getWidth();
    const auto leftStrip = l.getLeftStrip();
    // The button starts at the left strip's right edge (0 when there is none) and spans the top
    // bar's height from y 0.
    l.browserButton = { leftStrip.isEmpty() ? 0 : leftStrip.getRight(), 0,
                        juce::jmax (0, ZvScale::truncated (a, browserButtonFactor)), l.topBar.getBottom() };

    const auto inset = ZvScale::truncated (a, titleRowInsetFactor);
    // The row is inset on both sides, then leaves room for the browser button plus a gap of at
    // least one pixel.
    auto titleRow = l.topBar.withTrimmedLeft (inset)
                            .withTrimmedRight (inset)
                            .withTrimmedLeft (l.browserButton.getWidth() + juce::jmax (1, ZvScale::truncated (w, titleGapFactor)));
    // The title is cut from the left and the maker from the right, each clipped to what is left of
    // the row, so neither can overrun the other.
    l.title = titleRow.removeFromLeft (juce::jmin (titleRow.getWidth(), ZvScale::truncated (w, titleWidthFactor)));
    l.maker = titleRow.removeFromRight (juce::jmin (titleRow.getWidth(), ZvScale::truncated (w, makerWidthFactor)));
    // The menu panel is what lies between the title and the maker, inset horizontally and
    // vertically.
    l.menuPanel = titleRow.reduced (ZvScale::truncated (titleRow.getWidth(), menuPanelInsetXFactor), ZvScale::truncated (t, menuPanelInsetYFactor));

    const auto p = ZvScale::truncated (b, tooltipPaddingFactor);
    // s is the strip height less the padding above and below, never negative; the info box is an s
    // × s square.
    const auto s = juce::jmax (0, b - 2 * p);
    l.info = { ZvScale::truncated (w, infoXFactor), l.tooltipStrip.getY() + p, s, s };
    // The tooltip line starts after the info square plus a gap of at least one pixel, and it has
    // the same height.
    l.tooltipLine = { l.info.getX() + s + juce::jmax (1, ZvScale::truncated (s, infoGapFactor)), l.tooltipStrip.getY() + p,
                      juce::jmax (0, ZvScale::truncated (w, tooltipLineWidthFactor)), s };

    const auto n = juce::jmax (0, ZvScale::truncated (h, sampleNameHeightFactor));
    const auto q = ZvScale::truncated (n, sampleNamePaddingFactor);
    const auto nameLeft = ZvScale::truncated (w, sampleNameLeftFactor);
    // The sample name runs from one width fraction to another, just below the top bar, at the
    // padded height.
    l.sampleName = { nameLeft, l.topBar.getBottom() + q, ZvScale::truncated (w, sampleNameRightFactor) - nameLeft, juce::jmax (0, n - 2 * q) };

    return l;
}

const juce::StringArray& KerfmillAudioProcessorEditor::getSampleExtensions()
{
    // The list is built once, on first use, and shared by every call.
    static const juce::StringArray extensions { ".wav", ".aiff", ".aif", ".mp3", ".flac", ".ogg" };
    return extensions;
}

juce::Point<int> KerfmillAudioProcessorEditor::getSizeForScale (float scale)
{
    return WindowSizeMemory::getSizeForScale ({ baseWidthValue, baseHeightValue }, scale);
}

//==============================================================================
KerfmillAudioProcessorEditor::KerfmillAudioProcessorEditor (KerfmillAudioProcessor& p, ZvMeter& meterLeft, ZvMeter& meterRight)
    : juce::AudioProcessorEditor (p),
      ZvMainMenuHandler (presetFileWildcard, juce::URL (homePageAddress), juce::URL (manualPageAddress),
                         juce::URL (bugReportAddress)),
      getPlayPositions (makePlayPositionReader (p)),
      windowEditsHandOver { p },
      leftWood (true, juce::Colour (sideWoodFill), juce::Colour (sideWoodLine)),
      rightWood (false, juce::Colour (sideWoodFill), juce::Colour (sideWoodLine)),
      browserPanel ({}, browserPanelWidth, true, nullptr, true),
      missingSampleChooser (p, *this),
      processorRef (p),
      presetActions (p, *this, *this, [this] { startTimer (sliceMarkerTimer, sliceMarkerDelayMs); })
{
    // The shared main look-and-feel is already the default (mainLookAndFeel); alert windows,
    // bubbles and the browser panel take these colours from it.
    const auto& colours = theme->colours;
    mainLookAndFeel->setColour (juce::SidePanel::backgroundColour, colours[Kerfmill_Theme::windowBackground]);
    mainLookAndFeel->setColour (juce::SidePanel::dismissButtonNormalColour, juce::Colour (dismissButtonColour));
    mainLookAndFeel->setColour (juce::SidePanel::dismissButtonOverColour, juce::Colour (dismissButtonColour));
    mainLookAndFeel->setColour (juce::SidePanel::dismissButtonDownColour, juce::Colour (dismissButtonColour));
    mainLookAndFeel->setColour (juce::BubbleComponent::backgroundColourId, colours[Kerfmill_Theme::light]);
    mainLookAndFeel->setColour (juce::BubbleComponent::outlineColourId, juce::Colour (bubbleOutlineColour));
    mainLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (menuBackgroundColour));
    mainLookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colour (menuTextColour));
    // Highlighted items swap the menu's background and text colours.
    mainLookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (menuBackgroundColour));
    mainLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (menuTextColour));

    auto& parameterState = processorRef.getValueTreeState();

    // The slicer page; a stored tab that is no number reads as the first tab.
    const auto storedTab = parameterState.state.getChildWithName (ZvParamBase::uiStateType).getProperty (ZvParamBase::tabPanelId).toString().getIntValue();
    // Without an engine, the processor's spare step position feeds the main panel.
    const auto stepPosition = processorRef.engine != nullptr ? processorRef.engine->getSequencer().getStepPosSource()
                                                             : processorRef.spareStepPosition;
    mainPanel = std::make_unique<Kerfmill_MainPanel> (parameterState, stepPosition, processorRef.currentSamplePath,
                                                      processorRef.sliceData, getPlayPositions, storedTab);
    addAndMakeVisible (*mainPanel);

    footerPanel = std::make_unique<Kerfmill_FooterPanelMain> (parameterState, meterLeft, meterRight, processorRef.chainPosition);
    addAndMakeVisible (*footerPanel);
    footerPanel->setActivePanelIndex (Kerfmill_FooterPanelMain::getStoredPanelIndex (parameterState.state));
    // The button mirrors the processor's flag without notification, so no click action runs while
    // the window opens.
    footerPanel->getOutputLockButton().setToggleState (processorRef.isOutputLocked.load(), juce::dontSendNotification);

    addAndMakeVisible (menuPanel);
    // The preset name label is connected to the processor's current preset name.
    menuPanel.connectPresetName (processorRef.currentPresetName);

    buildWindowFrame();
    buildBrowserPanel();

    // These strips are added after the browser panel, so they lie above it;
    // browserPanelShownOrHidden hides the left strip and the title while the panel shows.
    addAndMakeVisible (leftWood);
    addAndMakeVisible (rightWood);

    for (auto* label : { &titleLabel, &makerLabel })
    {
        label->setLookAndFeel (logoLookAndFeel);
        label->setEditable (false);
        label->setColour (juce::Label::backgroundColourId, colours[Kerfmill_Theme::windowBackground]);
        label->setColour (juce::Label::textColourId, colours[Kerfmill_Theme::titleText]);
        addAndMakeVisible (*label);
    }

    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setText (titleText, juce::dontSendNotification);
    makerLabel.setJustificationType (juce::Justification::centredRight);
    makerLabel.setText (makerText, juce::dontSendNotification);

    // Window size last: the resizer and the renderer first, then the stored scale.
    applyCornerResizerSetting();
    // The stored switch only asks for OpenGL; setOpenGLRenderingEngine may still leave the window
    // in software.
    if (processorRef.isOpenGLOn)
        setOpenGLRenderingEngine();

    // The opening size is worked out from the base size, the stored size and the stored scale.
    const auto size = WindowSizeMemory::getOpeningSize ({ baseWidth, baseHeight },
                                                        { processorRef.windowWidth, processorRef.windowHeight },
                                                        processorRef.windowScaleFactor);
    setSize (size.x, size.y);
    setOpaque (true);

    // The window itself holds the keyboard focus where no control should: after a dialog, menu
    // or call-out (WindowFocusReturn), and as the window system gives it to the window. It
    // handles no key, so a Return or a space there does nothing.
    setWantsKeyboardFocus (true);
}

void KerfmillAudioProcessorEditor::buildWindowFrame()
{
    const auto& colours = theme->colours;

    sampleNameLabel.setLookAndFeel (sampleNameLookAndFeel);
    sampleNameLabel.setEditable (false);
    // The label's text shares the processor's sampleDisplayName value, so it follows name changes
    // with no code here.
    sampleNameLabel.getTextValue().referTo (processorRef.sampleDisplayName);
    sampleNameLabel.setJustificationType (juce::Justification::centred);
    sampleNameLabel.setColour (juce::Label::textColourId, colours[Kerfmill_Theme::light].darker (sampleNameTextDarken));
    sampleNameLabel.setColour (juce::Label::backgroundColourId, colours[Kerfmill_Theme::panelGround]);
    addAndMakeVisible (sampleNameLabel);

    infoLabel.setLookAndFeel (infoLookAndFeel);
    infoLabel.setEditable (false);
    addAndMakeVisible (infoLabel);

    tooltipLine.setLookAndFeel (tooltipLookAndFeel);
    tooltipLine.setJustificationType (juce::Justification::centredLeft);
    tooltipLine.setColour (juce::Label::backgroundColourId, colours[Kerfmill_Theme::tooltipBackground]);
    tooltipLine.setColour (juce::Label::textColourId, juce::Colour (tooltipTextColour));
    addAndMakeVisible (tooltipLine);
}

void KerfmillAudioProcessorEditor::buildBrowserPanel()
{
    const auto& colours = theme->colours;

    browserPanel.setVisible (false);
    browserPanel.setLookAndFeel (&mainLookAndFeel.get());
    browserPanel.setName (browserPanelName);

    // setContent with true hands ownership to the panel, which deletes the browser. The pointer
    // kept here is only for reaching it.
    fileBrowser = new ZvFileBrowser ({}, processorRef.lastSamplePath);
    fileBrowser->resized();
    fileBrowser->setAlwaysOnTop (true);
    browserPanel.setContent (fileBrowser, true);
    browserPanel.resized();

    browserButton.setButtonText (browserButtonText);
    browserButton.setLookAndFeel (browserButtonLookAndFeel);
    browserButton.setColour (juce::TextButton::buttonColourId, juce::Colour (browserButtonColour));
    browserButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (browserButtonOnColour));
    browserButton.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::light]);
    browserButton.setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::light].darker (browserButtonTextOnDarken));
    browserButton.setTooltip (browserButtonTooltip);
    addAndMakeVisible (browserButton);

    // Hidden until shown, as the panel hides itself once it has slid away: a control of a panel
    // out of view never takes the keyboard focus.
    addChildComponent (browserPanel);

    browserButton.onClick = [this] { browserPanel.showOrHide (true); };
    // The layout is redone while the panel slides.
    browserPanel.onPanelMove = [this] { resized(); };
    browserPanel.onPanelShowHide = [this] (bool isShowing) { browserPanelShownOrHidden (isShowing); };
}

void KerfmillAudioProcessorEditor::browserPanelShownOrHidden (bool isShowing)
{
    // The panel covers the window's left part: the title and the left strip make way for it.
    titleLabel.setVisible (! isShowing);
    leftWood.setVisible (! isShowing);

    // Showing redoes the layout at once. Hiding asks for a repaint after browserClosedDelayMs.
    if (isShowing)
        resized();
    else
        startTimer (browserClosedTimer, browserClosedDelayMs);
}

KerfmillAudioProcessorEditor::~KerfmillAudioProcessorEditor()
{
    // Each timer id from sliceMarkerTimer to browserClosedTimer is stopped, so no callback runs on
    // an editor being destroyed.
    for (int id = sliceMarkerTimer; id <= browserClosedTimer; ++id)
        stopTimer (id);

    // Every close saves the window size, scale and switches held in memory.
    processorRef.updateAndSaveSettingFile();

    // The renderer stops painting before any child goes.
    openGLContext.detach();

    // These children drop their look-and-feels before the editor's references to the shared ones
    // are released.
    for (auto* c : std::initializer_list<juce::Component*> { &tooltipLine, &browserPanel, &browserButton, &makerLabel,
                                                             &titleLabel, &infoLabel, &sampleNameLabel })
        c->setLookAndFeel (nullptr);
}

KerfmillAudioProcessorEditor::WindowEditsHandOver::~WindowEditsHandOver()
{
    // The controls' attachments ended their held gestures as they went; what the host would
    // hear of that at the next turn of the message loop reaches it from the thread that runs
    // the loop after the close, not from its UI thread.
    processor.handOverWindowEdits();
}

//==============================================================================
void KerfmillAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::windowBackground]);
}

void KerfmillAudioProcessorEditor::resized()
{
    // The layout is kept in a member, so it can be read after this call.
    layout = computeLayout (getWidth(), getHeight());

    if (mainPanel != nullptr)
        mainPanel->setBounds (layout.mainPanel);
    if (footerPanel != nullptr)
        footerPanel->setBounds (layout.footer);

    browserButton.setBounds (layout.browserButton);
    infoLabel.setBounds (layout.info);
    tooltipLine.setBounds (layout.tooltipLine);
    sampleNameLabel.setBounds (layout.sampleName);
    menuPanel.setBounds (layout.menuPanel);
    leftWood.setBounds (layout.getLeftStrip());
    rightWood.setBounds (layout.getRightStrip());
    titleLabel.setBounds (layout.title);
    makerLabel.setBounds (layout.maker);

    // Each resize restarts this timer, so the size is stored once resizing has paused for
    // windowSizeDelayMs.
    startTimer (windowSizeTimer, windowSizeDelayMs);
}

void KerfmillAudioProcessorEditor::timerCallback (int timerId)
{
    // Every timer here is one-shot and is stopped before its work runs.
    stopTimer (timerId);

    switch (timerId)
    {
        case sliceMarkerTimer:
            // A pasted state or a loaded preset has replaced the slice points: the markers follow.
            if (auto* sliceEditor = getSliceEditor())
                sliceEditor->getSlicePointsOverlay().rebuildFromModel();
            break;

        case windowSizeTimer:
        {
            auto& settings = processorRef;
            // Without the corner resizer, nothing is stored here; sizes chosen from the menu are
            // stored by applyResizeItem.
            if (! settings.useCornerResizer)
                break;

            // Only the width is compared; the height is stored along with it.
            if (settings.windowWidth != getWidth())
            {
                settings.windowWidth = getWidth();
                settings.windowHeight = getHeight();
            }

            const auto scale = WindowSizeMemory::getScaleToStore ({ baseWidth, baseHeight }, { getWidth(), getHeight() },
                                                                  settings.windowScaleFactor);
            if (settings.windowScaleFactor != scale) // also true for a factor that is not a number
                settings.windowScaleFactor = scale;

            // The file is written once each time a resize settles.
            settings.updateAndSaveSettingFile();
            break;
        }

        case browserClosedTimer:
            repaint();
            break;

        default:
            break;
    }
}

//==============================================================================
void KerfmillAudioProcessorEditor::applyCornerResizerSetting()
{
    if (processorRef.useCornerResizer)
    {
        setResizable (true, true);
        // The limits come from the smallest and largest scales, and the constrainer keeps the
        // aspect ratio fixed while dragging.
        const auto minimum = getSizeForScale (minimumScale);
        const auto maximum = getSizeForScale (maximumScale);
        setResizeLimits (minimum.x, minimum.y, maximum.x, maximum.y);
        if (auto* sizeConstrainer = getConstrainer())
            sizeConstrainer->setFixedAspectRatio ((double) aspectRatio);
    }
    else
    {
        setResizable (false, false);
    }
}

void KerfmillAudioProcessorEditor::applyResizeItem (int itemIndex)
{
    // Indices outside 0..numResizeItems-1 are ignored.
    if (! juce::isPositiveAndBelow (itemIndex, numResizeItems))
        return;

    // The scale grows in steps: item 2 gives resizeItemFirstScale + 2 × resizeItemStep.
    const auto factor = resizeItemFirstScale + resizeItemStep * (float) itemIndex;
    const auto size = getSizeForScale (factor);
    setSize (size.x, size.y);

    // The settings file is written only when the scale actually changes.
    if (processorRef.windowScaleFactor != factor)
    {
        processorRef.windowScaleFactor = factor;
        processorRef.updateAndSaveSettingFile();
    }
}

juce::StringArray KerfmillAudioProcessorEditor::getRenderingEngines() const
{
    juce::StringArray engines;
    // Without a peer (the window not on screen), only the OpenGL entry is listed.
    if (auto* peer = getPeer())
        engines = peer->getAvailableRenderingEngines();
    // The OpenGL entry is always appended after whatever the peer offers.
    engines.add (openGLRendererName);
    return engines;
}

void KerfmillAudioProcessorEditor::setOpenGLRenderingEngine()
{
    // The framework's renderer would end the host on a display that cannot make a context: the
    // window stays in software there.
    if (! OpenGLAvailability::canRenderOnThisDisplay())
        return;

    // A repaint is requested before the context attaches.
    repaint();

    // Attaching is safe before the window is on screen: the context comes up when it is shown.
    if (openGLContext.getTargetComponent() != this)
        openGLContext.attachTo (*this);
}

void KerfmillAudioProcessorEditor::detachOpenGLRenderingEngine()
{
    openGLContext.detach();
}

//==============================================================================
bool KerfmillAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    // Every drag is accepted here; filesDropped decides what is loaded.
    return true;
}

void KerfmillAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;

    // A drop names absolute paths; anything else names no file.
    if (! juce::File::isAbsolutePath (files[0]))
        return;

    // Only the first dropped file is used.
    const juce::File file (files[0]);
    // The extension includes its dot, as getFileExtension gives it (".flac"), and must match a
    // listed one with the same case.
    if (getSampleExtensions().contains (file.getFileExtension(), false))
        loadAudioFile (file);
}

void KerfmillAudioProcessorEditor::loadAudioFile (juce::File file)
{
    // Judged before anything changes: a folder named like a sample, a FIFO or device, a file
    // that vanished, one no format reads or one of 30 seconds or more keeps the current sample,
    // its path and its name (the engine would pass over it, but the path would name it).
    if (! SampleFileCheck::isLoadableSample (processorRef, file))
        return;

    // The slice editor takes the file first, when it exists, then the processor.
    if (auto* sliceEditor = getSliceEditor())
        sliceEditor->loadAudioFile (file);

    processorRef.loadingNewSample (file);
    // This keeps the folder without its trailing separator: "/a/b/x.wav" gives "/a/b".
    processorRef.lastSamplePath = file.getFullPathName().upToLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    processorRef.updateAndSaveSettingFile();
}

ZvSliceEditor* KerfmillAudioProcessorEditor::getSliceEditor() noexcept
{
    // Either a missing main panel or a missing unit panel gives null.
    auto* unitPanel = mainPanel != nullptr ? mainPanel->getUnitPanel() : nullptr;
    return unitPanel != nullptr ? unitPanel->sliceEditor.get() : nullptr;
}

void KerfmillAudioProcessorEditor::showSnapCopyPastePopMenu (int snapshotIndex, juce::TextButton& button)
{
    SnapshotCopyMenu::show (*this, snapshotIndex, button);
}

//==============================================================================
void KerfmillAudioProcessorEditor::topBarCommand (ZvPluginMenuPanel::Command command, juce::Button& source)
{
    using Command = ZvPluginMenuPanel::Command;
    using PresetStep = PresetAndClipboardActions::PresetStep;

    switch (command)
    {
        case Command::openMainMenu:
            // "Use OpenGL" is ticked by what the window does: a stored switch that this display
            // cannot honour shows unticked.
            openMyPluginMenu (getBounds(), &source, processorRef.useCornerResizer, isOpenGLAttached());
            break;

        case Command::openPresetMenu:
        {
            // The menu ticks the preset the state names: one a host has just set counts.
            processorRef.takeLoadedState();
            auto folder = processorRef.presetLocation.toString();
            juce::String current = processorRef.currentPresetPath;
            openMyPresetMenu (getBounds(), &source, folder, current);
            break;
        }

        case Command::previousPreset: presetArrow (PresetStep::previous); break;
        case Command::nextPreset: presetArrow (PresetStep::next); break;
        // Save and Save As take the same path as choosing them from the menu.
        case Command::save: menuItemSelected (ZvPluginMenuItems::save); break;
        case Command::saveAs: menuItemSelected (ZvPluginMenuItems::saveAs); break;

        case Command::undo:
            // Undo and redo only run when the manager has something to undo or redo.
            if (processorRef.undoManager.canUndo())
                processorRef.undoManager.undo();
            break;

        case Command::redo:
            if (processorRef.undoManager.canRedo())
                processorRef.undoManager.redo();
            break;
    }
}

void KerfmillAudioProcessorEditor::menuItemSelected (int itemId)
{
    // Window items are handled here; every other id goes to the preset actions.
    if (! applyWindowItem (itemId))
        presetActions.menuItemSelected (itemId);
}

bool KerfmillAudioProcessorEditor::applyWindowItem (int itemId)
{
    if (itemId >= ZvPluginMenuItems::firstResizeItem && itemId <= ZvPluginMenuItems::lastResizeItem)
    {
        // Subtracting firstResizeItem turns the menu id into a resize index from 0.
        applyResizeItem (itemId - ZvPluginMenuItems::firstResizeItem);
        return true;
    }

    switch (itemId)
    {
        // The reset sets a fixed size; resized then restarts the size timer, which stores it when
        // the corner resizer is on.
        case ZvPluginMenuItems::resetWindowSize: setSize (resetWindowWidth, resetWindowHeight); return true;
        case ZvPluginMenuItems::useOpenGL: switchOpenGL(); return true;
        case ZvPluginMenuItems::useCornerResizer: switchCornerResizer(); return true;
        default: return false;
    }
}

void KerfmillAudioProcessorEditor::switchOpenGL()
{
    if (isOpenGLAttached())
        detachOpenGLRenderingEngine();
    else
        setOpenGLRenderingEngine();

    // The switch holds what the window now does, so a display without OpenGL never stores it
    // on. It reaches the settings file with the next write (at the latest on closing).
    processorRef.isOpenGLOn = isOpenGLAttached();
}

void KerfmillAudioProcessorEditor::switchCornerResizer()
{
    // The switch flips and is saved first; then the resizer is applied and the layout redone.
    processorRef.useCornerResizer = ! processorRef.useCornerResizer;
    processorRef.updateAndSaveSettingFile();
    applyCornerResizerSetting();
    resized();
}

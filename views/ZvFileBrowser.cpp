/*
 * Runs the side panel's sample browser. The constructor wires the tree to the filter and scan
 * thread, picks the starting root and styles the buttons; resized lays everything out as fractions
 * of the size with pixel minimums. Each action re-checks its file before handing it to the editor
 * found up the parent chain. Change Root goes through the chooser and a guarded callback; Up moves
 * to the parent and is the only path that writes the remembered folder.
 */
#include "views/ZvFileBrowser.h"
#include "platform/BoundedFileReader.h"
#include "core/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "lookandfeel/ZvScale.h"
#include "views/WindowFocusReturn.h"

namespace
{
    // Layout, as fractions of the browser's width (W) or height (H) or of the areas below.
    constexpr float marginOfWidth = 0.028f;
    // The lower area (name strip and buttons) is 15% of the height but never under 65 px; the tree
    // panel takes what is above it.
    constexpr int minimumLowerHeight = 65;
    constexpr float lowerOfHeight = 0.15f;
    constexpr float topBarOfUpper = 0.07f;
    constexpr float treeInsetOfPanel = 0.01f;
    constexpr int minimumStripGap = 3;
    constexpr float stripGapOfUpper = 0.02f;
    constexpr int minimumStripHeight = 15;
    constexpr float stripHeightOfUpper = 0.045f;
    constexpr float rowGapOfRest = 0.2f;
    constexpr int minimumButtonMargin = 3;
    constexpr float buttonMarginOfWidth = 0.025f;
    constexpr float buttonWidthOfWidth = 0.35f;
    constexpr float autoPaddingOfWidth = 0.022f;
    constexpr float barInsetOfInner = 0.15f;
    constexpr float barButtonGapOfTopBar = 0.25f;
    constexpr float barButtonTopOfHeight = 0.19f;
    constexpr float upWidthOfBar = 0.2f;
    constexpr float changeRootGapOfUp = 0.5f;

    constexpr float panelCornerSize = 2.0f;
    constexpr float panelOutlineDarkening = 0.1f;
    constexpr float nameTextOfStrip = 0.6f;
    constexpr float nameIndentOfStrip = 0.02f;
}

// scanThread and filter are declared before tree, so both exist when the tree takes references to
// them and are destroyed after it.
ZvFileBrowser::ZvFileBrowser (const juce::String&, juce::Value lastSampleFolder)
    : filter (std::make_unique<juce::WildcardFileFilter> (filePatterns, "*", "Audio file")),
      tree (*filter, scanThread)
{
    // Started before setRoot below, so the first folder listing has a running thread.
    scanThread.startThread (juce::Thread::Priority::low);

    addAndMakeVisible (tree);
    tree.setLookAndFeel (&listLook);

    // rootValue shares the processor's value: assigning it in upClicked writes the remembered
    // folder.
    rootValue.referTo (lastSampleFolder);
    const auto remembered = rootValue.toString();

    // An empty value starts at the home folder; a relative text such as "kicks", or a path whose
    // folder was removed, leaves the tree with no root.
    if (remembered.isEmpty())
        setRoot (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    else if (juce::File::isAbsolutePath (remembered) && juce::File (remembered).isDirectory())
        setRoot (juce::File (remembered));
    // Otherwise the remembered folder is gone (or was never a full path): no root until the user
    // chooses one.

    using Theme = ZvFileBrowserTheme3;
    const auto& colours = *palette;
    listLook.setColour (juce::ScrollBar::thumbColourId, colours[Theme::scrollThumb]);
    listLook.setColour (juce::DirectoryContentsDisplayComponent::textColourId, colours[Theme::rowText]);
    listLook.setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, colours[Theme::selectedRowText]);
    listLook.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, colours[Theme::selectedRow]);
    listLook.setColour (juce::TreeView::linesColourId, colours[Theme::treeLines]);

    tree.addListener (this);

    for (auto* button : { &previewButton, &loadButton })
    {
        addAndMakeVisible (button);
        button->setLookAndFeel (&flatButtonLook);
        button->setColour (juce::TextButton::buttonColourId, colours[Theme::flatButton]);
        button->setColour (juce::TextButton::buttonOnColourId, colours[Theme::flatButton]);
        button->setColour (juce::TextButton::textColourOffId, colours[Theme::flatButtonText]);
        button->setColour (juce::TextButton::textColourOnId, colours[Theme::flatButtonTextOn]);
        button->setEnabled (false);
    }

    previewButton.onClick = [this] { previewClicked(); };
    previewButton.setTooltip ("File Preview  :  preview sample file");
    loadButton.onClick = [this] { loadClicked(); };
    loadButton.setTooltip ("File Load  :  load the selected audio file");

    addAndMakeVisible (autoButton);
    autoButton.setTooltip ("Auto Preview  :  turn on this, sample file will be previewed automatically");

    for (auto* button : { &changeRootButton, &upButton })
    {
        addAndMakeVisible (button);
        button->setLookAndFeel (&rootButtonLook.get());
        button->setColour (juce::TextButton::buttonOnColourId, colours[Theme::background]);
        button->setColour (juce::TextButton::textColourOnId, colours[Theme::background]);
        button->setColour (juce::TextButton::buttonColourId, colours[Theme::listPanel]);
        button->setColour (juce::TextButton::textColourOffId, colours[Theme::listPanel]);
    }

    changeRootButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    changeRootButton.onClick = [this] { changeRootClicked(); };
    // It opens a chooser: a Return after it closes must not open it again.
    WindowFocusReturn::clickLeavesFocus (changeRootButton);
    upButton.onClick = [this] { upClicked(); };

    // paint fills the whole area with the background first, so the component can be marked opaque.
    setOpaque (true);
}

ZvFileBrowser::~ZvFileBrowser()
{
    // First: the thread reads folders for the tree's listings, which go with the tree. It ends
    // after the slice it is in (a bounded piece of a folder), however late it runs.
    scanThread.stop();

    tree.setLookAndFeel (nullptr);
    previewButton.setLookAndFeel (nullptr);
    loadButton.setLookAndFeel (nullptr);
    changeRootButton.setLookAndFeel (nullptr);
    upButton.setLookAndFeel (nullptr);

    tree.removeListener (this);
}

//==============================================================================
void ZvFileBrowser::paint (juce::Graphics& g)
{
    using Theme = ZvFileBrowserTheme3;
    const auto& colours = *palette;

    // Painted back to front: background, the list panel with a slightly darker outline, then the
    // name strip with the file name.
    g.fillAll (colours[Theme::background]);

    g.setColour (colours[Theme::listPanel]);
    g.fillRoundedRectangle (listPanelBounds.toFloat(), panelCornerSize);
    g.setColour (colours[Theme::listPanel].darker (panelOutlineDarkening));
    g.drawRoundedRectangle (listPanelBounds.toFloat(), panelCornerSize, 1.0f);

    g.setColour (colours[Theme::nameStrip]);
    g.fillRoundedRectangle (nameStripBounds.toFloat(), panelCornerSize);

    // For a strip 472 px wide the indent is 9 px, leaving 454 px of text between equal indents;
    // the font is 60% of the strip's height.
    const auto indent = ZvScale::truncated (nameStripBounds.getWidth(), nameIndentOfStrip);
    g.setColour (colours[Theme::nameStripText]);
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::mediumFace, nameTextOfStrip * (float) nameStripBounds.getHeight()));
    g.drawText (shownName,
                juce::Rectangle<int> (nameStripBounds.getX() + indent, nameStripBounds.getY(),
                                      juce::jmax (0, nameStripBounds.getWidth() - 2 * indent), nameStripBounds.getHeight()),
                juce::Justification::centredLeft, true);
}

void ZvFileBrowser::resized()
{
    const auto width = getWidth(), height = getHeight();

    const auto margin = ZvScale::truncated (width, marginOfWidth);
    const auto innerWidth = juce::jmax (0, width - 2 * margin);
    // upper is where the lower area starts: a height of 400 gives a lower area of max(65, 60) =
    // 65, so upper is 335; it stays at zero below 65 px.
    const auto upper = juce::jmax (0, height - juce::jmax (minimumLowerHeight, ZvScale::truncated (height, lowerOfHeight)));
    // The top bar holding Change Root and Up is 7% of upper, never more than upper itself.
    const auto topBar = juce::jmin (upper, ZvScale::truncated (upper, topBarOfUpper));

    listPanelBounds = { margin, topBar, innerWidth, upper - topBar };
    const auto treeInset = ZvScale::truncated (upper - topBar, treeInsetOfPanel);
    tree.setBounds (margin, topBar + treeInset, innerWidth, juce::jmax (0, upper - topBar - 2 * treeInset));

    // The name strip starts below upper after a gap of 2% of upper (at least 3 px) and is 4.5% of
    // upper tall (at least 15 px).
    nameStripBounds = { margin, upper + juce::jmax (minimumStripGap, ZvScale::truncated (upper, stripGapOfUpper)),
                        innerWidth, juce::jmax (minimumStripHeight, ZvScale::truncated (upper, stripHeightOfUpper)) };

    const auto rest = juce::jmax (0, height - nameStripBounds.getBottom());
    // The button row is centred in what is left below the strip: a rest of 40 px gives gaps of 8
    // above and below and a row 24 px high.
    const auto rowGap = ZvScale::truncated (rest, rowGapOfRest);
    const auto rowY = nameStripBounds.getBottom() + rowGap;
    const auto rowHeight = juce::jmax (0, rest - 2 * rowGap);

    const auto buttonMargin = juce::jmax (minimumButtonMargin, ZvScale::truncated (width, buttonMarginOfWidth));
    const auto buttonWidth = juce::jmax (0, ZvScale::truncated (width, buttonWidthOfWidth));
    previewButton.setBounds (buttonMargin, rowY, buttonWidth, rowHeight);
    // Preview sits a margin from the left edge and Load the same margin from the right, each 35%
    // of the width.
    loadButton.setBounds (width - buttonMargin - buttonWidth, rowY, buttonWidth, rowHeight);

    const auto padding = ZvScale::truncated (width, autoPaddingOfWidth);
    // Auto fills the space between them less padding on both sides: with a width of 500, Preview
    // ends at 187, Load starts at 313, padding is 11, so Auto is at 198 and 104 px wide.
    autoButton.setBounds (juce::jmin (previewButton.getRight(), loadButton.getX()) + padding, rowY + padding,
                          juce::jmax (0, loadButton.getX() - previewButton.getRight() - 2 * padding),
                          juce::jmax (0, rowHeight - 2 * padding));

    // The bar's buttons span the inner width less 15% at each side; their height is the bar less a
    // quarter, with the top 19% of that left empty.
    const auto barInset = ZvScale::truncated (innerWidth, barInsetOfInner);
    const auto barX = margin + barInset;
    const auto barWidth = juce::jmax (0, innerWidth - 2 * barInset);
    const auto barButtonsHeight = juce::jmax (0, topBar - ZvScale::truncated (topBar, barButtonGapOfTopBar));
    const auto barTop = juce::jmin (barButtonsHeight, ZvScale::truncated (barButtonsHeight, barButtonTopOfHeight));
    const auto upWidth = juce::jmin (barWidth, ZvScale::truncated (barWidth, upWidthOfBar));

    // Up takes the right 20% of the bar; Change Root fills the rest to its left, minus a gap of
    // half Up's width.
    upButton.setBounds (barX + barWidth - upWidth, barTop, upWidth, barButtonsHeight - barTop);
    changeRootButton.setBounds (barX, barTop, juce::jmax (0, barWidth - upWidth - ZvScale::truncated (upWidth, changeRootGapOfUp)),
                                barButtonsHeight - barTop);
}

//==============================================================================
bool ZvFileBrowser::isSampleFile (const juce::File& file)
{
    return file.hasFileExtension (fileExtensions) && BoundedFileReader::isRegularFile (file);
}

void ZvFileBrowser::selectionChanged()
{
    // With nothing selected the file is empty, which fails isSampleFile: the buttons are disabled
    // and the shown name cleared.
    const auto file = tree.getSelectedFile();
    const auto isSample = isSampleFile (file);

    previewButton.setEnabled (isSample);
    loadButton.setEnabled (isSample);
    shownName = isSample ? file.getFileName() : juce::String();

    // With Auto on, each newly selected sample file is previewed at once; folders and other files
    // are not.
    if (isSample && autoButton.getToggleState())
        requestPreview (file);

    repaint();
}

void ZvFileBrowser::fileDoubleClicked (const juce::File& file)
{
    // The file that was double-clicked is the one checked and the one loaded.
    if (! isSampleFile (file))
        return;

    if (auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>())
        editor->loadAudioFile (file);
}

void ZvFileBrowser::requestPreview (const juce::File& file)
{
    // Preview goes to the processor through the editor; with no editor the request is dropped.
    if (auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>())
        editor->getProcessor().requestPreview (file);
}

void ZvFileBrowser::previewClicked()
{
    const auto file = tree.getSelectedFile();

    // Checked again at the click, so a file that is no longer a sample file is not passed on.
    if (isSampleFile (file))
        requestPreview (file);
}

void ZvFileBrowser::loadClicked()
{
    const auto file = tree.getSelectedFile();

    if (! isSampleFile (file))
        return;

    if (auto* editor = findParentComponentOfClass<KerfmillAudioProcessorEditor>())
        editor->loadAudioFile (file);
}

//==============================================================================
void ZvFileBrowser::setRoot (const juce::File& folder)
{
    // Only the tree changes here; the remembered folder is written only from upClicked.
    tree.setRoot (folder);
}

void ZvFileBrowser::changeRootClicked()
{
    ZvChooser::Request request;
    request.title = "Select New Root Directory";
    request.mode = ZvChooser::Mode::openFolder;
    request.startFolder = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    // Centred on the screen, but the window's own: the focus comes back to it.
    request.focusReturnsTo = this;

    // Launching again closes a chooser that is still open.
    chooser.launch (request, [safeThis = juce::Component::SafePointer<ZvFileBrowser> (this)] (const juce::File& chosen)
    {
        // The pointer is null when the browser was deleted before the chooser answered, and the
        // answer is then dropped.
        if (safeThis != nullptr)
            safeThis->rootChosen (chosen);
    });
}

void ZvFileBrowser::rootChosen (const juce::File& result)
{
    // A cancelled chooser answers an empty File, whose path is empty, so the root stays.
    if (result.getFullPathName().isNotEmpty())
        setRoot (result);
}

void ZvFileBrowser::upClicked()
{
    const auto root = tree.getRoot();

    // No root, or a root that has since been removed: Up does nothing.
    if (! root.isDirectory())
        return;

    const auto parent = root.getParentDirectory();

    if (parent.isDirectory())
        setRoot (parent);

    upButton.setState (juce::Button::buttonNormal);

    // Written from the tree's root after the move, which is still the old root when the parent was
    // not a folder.
    if (tree.getRoot().isDirectory())
        rootValue = tree.getRoot().getFullPathName();
}

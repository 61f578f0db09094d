/*
 * Paints the file browser's rows, and the framework browser's buttons and layout. Folder and
 * document icons are parsed from embedded SVG text into two cached drawables on first use. getIcon
 * and drawFileBrowserRow fill the same two fields, so whichever runs first creates them. A row
 * that comes with an icon image recolours them to the list's text colour. Rows draw the highlight,
 * the icon and the name, and on wide file rows also the size and time.
 */
#include "lookandfeel/ZvCLAF_FileBrowserComp.h"
#include "lookandfeel/ZvButtonFaces.h"
#include <BrowserIconData.h>

namespace
{
    constexpr float buttonTextOfHeight = 0.6f;
    constexpr float hoverBrightening = 0.3f;
    constexpr float minimumHorizontalScale = 0.3f;

    constexpr int iconMargin = 2;
    constexpr float rowTextOfHeight = 0.6f;
    constexpr float detailTextOfHeight = 0.5f;
    constexpr float sizeColumnOfWidth = 0.7f;
    constexpr float timeColumnOfWidth = 0.8f;
    constexpr int detailRightMargin = 8;

    // The framework browser's layout.
    constexpr int layoutSideMargin = 20;
    constexpr int layoutTopBottomMargin = 5;
    constexpr int layoutStripHeight = 22;
    constexpr int layoutUpButtonWidth = 50;
    constexpr int layoutUpButtonGap = 6;
    constexpr int layoutFilenameIndent = 20;
    constexpr int layoutListMargin = 10;

    // Parses the text as XML, then as SVG; returns null when the text isn't well-formed XML or
    // yields no drawable.
    std::unique_ptr<juce::Drawable> drawableFromSvgText (const char* text)
    {
        if (auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (text)))
            return juce::Drawable::createFromSVG (*xml);

        return {};
    }
}

ZvCLAF_FileBrowserComp::~ZvCLAF_FileBrowserComp()
{
    documentImage.reset();
    folderImage.reset();
}

juce::Drawable* ZvCLAF_FileBrowserComp::getIcon (bool folder)
{
    auto& image = folder ? folderImage : documentImage;

    // Created once and kept; later calls return the same pointer, so a recolouring done by
    // drawFileBrowserRow also shows here.
    if (image == nullptr)
        image = drawableFromSvgText (folder ? BinaryData::temp_binary_data_1 : BinaryData::temp_binary_data_0);

    return image.get();
}

const juce::Drawable* ZvCLAF_FileBrowserComp::getDefaultFolderImage()
{
    return getIcon (true);
}

const juce::Drawable* ZvCLAF_FileBrowserComp::getDefaultDocumentFileImage()
{
    return getIcon (false);
}

void ZvCLAF_FileBrowserComp::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                                 const juce::String& filename, juce::Image* icon,
                                                 const juce::String& fileSizeDescription,
                                                 const juce::String& fileTimeDescription, bool isDirectory,
                                                 bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& dcc)
{
    using Ids = juce::DirectoryContentsDisplayComponent;
    auto* list = dynamic_cast<juce::Component*> (&dcc);
    // Colours come from the display component when it is a Component, else from this
    // look-and-feel's own table.
    auto colourOf = [&] (int id) { return list != nullptr ? list->findColour (id) : findColour (id); };

    // The highlight starts at the icon column's right edge, so the icon stands on the plain
    // background; jmax keeps the width at zero for lists narrower than that column.
    if (isItemSelected && list != nullptr)
    {
        g.setColour (list->findColour (Ids::highlightColourId));
        g.fillRect (iconColumnWidth, 0, juce::jmax (0, list->getWidth() - iconColumnWidth), list->getHeight());
    }

    const juce::Drawable* drawable = nullptr;

    if (icon != nullptr && icon->isValid())
    {
        // Where the list has an icon image for the row, the cached drawable takes the list's text
        // colour, for good.
        auto& cached = isDirectory ? folderImage : documentImage;

        // A drawable made here first takes the default look-and-feel's text colour in place of
        // white.
        if (cached == nullptr)
        {
            cached = drawableFromSvgText (isDirectory ? BinaryData::temp_binary_data_1 : BinaryData::temp_binary_data_0);

            if (cached != nullptr)
                cached->replaceColour (juce::Colours::white,
                                       juce::LookAndFeel::getDefaultLookAndFeel().findColour (Ids::textColourId));
        }

        // When getIcon made the drawable first it is still white, and this call gives it the
        // list's text colour; replaceColour changes only parts that are still white.
        if (cached != nullptr)
            cached->replaceColour (juce::Colours::white, colourOf (Ids::textColourId));

        drawable = cached.get();
    }
    else
    {
        drawable = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage();
    }

    // The icon fits a box inset by iconMargin on each side: 28 wide in the 32-pixel column and the
    // height minus 4 high. onlyReduceInSize shrinks a larger icon but never enlarges a smaller
    // one.
    if (drawable != nullptr)
        drawable->drawWithin (g,
                              juce::Rectangle<float> ((float) iconMargin, (float) iconMargin,
                                                      (float) (iconColumnWidth - 2 * iconMargin), (float) (height - 2 * iconMargin)),
                              juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour (colourOf (isItemSelected ? Ids::highlightedTextColourId : Ids::textColourId));
    // Text height follows the row: a 20-pixel row gets a 12-point name.
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::mediumFace, (float) height * rowTextOfHeight));

    // Folders, and any row narrower than detailedRowWidth, show the name alone across the rest of
    // the row.
    if (isDirectory || width < detailedRowWidth)
    {
        g.drawFittedText (filename, iconColumnWidth, 0, width - iconColumnWidth, height, juce::Justification::centredLeft, 1);
        return;
    }

    // Example, width 600: sizeX is 420 and dateX is 480. The name gets x 32 to 420, the size x 420
    // with width 52, and the time x 480 with width 112, both right-aligned short of the 8-pixel
    // margin.
    const auto sizeX = juce::roundToInt ((float) width * sizeColumnOfWidth);
    const auto dateX = juce::roundToInt ((float) width * timeColumnOfWidth);

    g.drawFittedText (filename, iconColumnWidth, 0, sizeX - iconColumnWidth, height, juce::Justification::centredLeft, 1);

    // Size and time use a smaller height of the same font and a fixed dark grey, whatever the
    // selection state.
    g.setFont (g.getCurrentFont().withHeight ((float) height * detailTextOfHeight));
    g.setColour (juce::Colours::darkgrey);
    g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - detailRightMargin, height,
                      juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateX, 0, width - detailRightMargin - dateX, height,
                      juce::Justification::centredRight, 1);
}

void ZvCLAF_FileBrowserComp::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                   const juce::Colour& backgroundColour,
                                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    ZvButtonFaces::drawRoundedFace (g, button, backgroundColour, ZvButtonFaces::RoundedFace::outlined,
                                    shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void ZvCLAF_FileBrowserComp::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A disabled button shows only its face, with no text.
    if (! button.isEnabled())
        return;

    // The font height is truncated to whole points: a 30-pixel button gives 28 * 0.6 = 16.8, so 16
    // points.
    const auto textHeight = juce::jmax (0, button.getHeight() - 2);
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, (float) (int) ((float) textHeight * buttonTextOfHeight)));

    auto colour = shouldDrawButtonAsDown ? button.findColour (juce::TextButton::textColourOnId)
                                         : button.findColour (juce::TextButton::textColourOffId);

    // Hover brightens the text only while the button is not held down.
    if (! shouldDrawButtonAsDown && shouldDrawButtonAsHighlighted)
        colour = colour.brighter (hoverBrightening);

    g.setColour (colour);
    g.drawFittedText (button.getButtonText(), 2, 1, juce::jmax (0, button.getWidth() - 4), textHeight,
                      juce::Justification::centred, 1, minimumHorizontalScale);
}

juce::Button* ZvCLAF_FileBrowserComp::createFileBrowserGoUpButton()
{
    auto* goUpButton = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrowPath;
    // The arrow is laid out in a 100-unit box: a shaft from bottom centre to top centre, 40 thick,
    // with a head 100 wide and 50 long. The button scales the image to fit.
    arrowPath.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    arrowImage.setFill (goUpButton->findColour (juce::TextButton::textColourOffId));
    arrowImage.setPath (arrowPath);

    goUpButton->setImages (&arrowImage);
    return goUpButton;
}

void ZvCLAF_FileBrowserComp::layoutFileBrowserComponent (juce::FileBrowserComponent& browserComp,
                                                         juce::DirectoryContentsDisplayComponent* fileListComponent,
                                                         juce::FilePreviewComponent* previewComp,
                                                         juce::ComboBox* currentPathBox, juce::TextEditor* filenameBox,
                                                         juce::Button* goUpButton)
{
    // Example, a 400 x 300 browser: the area is 360 x 290, and the top and bottom strips take 22
    // each. The path box gets 310, the go-up button 44 (50 less the 6 gap), the preview 120 of the
    // remaining 360, and the list 240 x 226 after its 10-pixel margins.
    auto area = browserComp.getLocalBounds().reduced (layoutSideMargin, layoutTopBottomMargin);
    auto topStrip = area.removeFromTop (juce::jmin (layoutStripHeight, area.getHeight()));
    auto bottomStrip = area.removeFromBottom (juce::jmin (layoutStripHeight, area.getHeight()));

    auto upArea = topStrip.removeFromRight (layoutUpButtonWidth);

    if (currentPathBox != nullptr)
        currentPathBox->setBounds (topStrip);

    if (goUpButton != nullptr)
        goUpButton->setBounds (upArea.withTrimmedLeft (layoutUpButtonGap));

    if (filenameBox != nullptr)
        filenameBox->setBounds (bottomStrip.withTrimmedLeft (layoutFilenameIndent));

    if (previewComp != nullptr)
        previewComp->setBounds (area.removeFromRight (area.getWidth() / 3));

    if (auto* listComponent = dynamic_cast<juce::Component*> (fileListComponent))
        listComponent->setBounds (area.reduced (0, layoutListMargin));

    // The path and file-name boxes take the browser's combo-box colours, and the file-name box
    // loses its outline.
    const auto background = browserComp.findColour (juce::ComboBox::backgroundColourId);
    const auto text = browserComp.findColour (juce::ComboBox::textColourId);

    if (currentPathBox != nullptr)
    {
        currentPathBox->setColour (juce::ComboBox::backgroundColourId, background);
        currentPathBox->setColour (juce::ComboBox::textColourId, text);
        currentPathBox->setColour (juce::ComboBox::arrowColourId, text);
    }

    if (filenameBox != nullptr)
    {
        filenameBox->setColour (juce::TextEditor::backgroundColourId, background);
        filenameBox->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        filenameBox->setColour (juce::TextEditor::textColourId, text);
    }
}

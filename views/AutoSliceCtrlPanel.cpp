/*
 * Builds the auto-slice row: a box of slice counts, and "Slice" and "Delete All" buttons whose
 * clicks go to the slice-points overlay of the enclosing ZvSliceEditor. A box item id maps to its
 * count through sliceCounts, filled once in the constructor. The overlay is looked up again on
 * each click, never stored. resized places the caption, box and buttons left to right, each width
 * derived from the caption's width, which is a fraction of the panel's width; paint draws only the
 * caption text.
 */
#include "views/AutoSliceCtrlPanel.h"
#include "views/ZvSliceEditor.h"
#include "lookandfeel/ZvCLAF_Base.h"

namespace
{
    const juce::Colour buttonColour { 0xffdddddd };
    const juce::Colour buttonOnColour { 0xff000000 };
    const juce::Colour boxBackground { 0x00181818 };
    const juce::Colour boxText { 0xffdddddd };
    const juce::Colour boxOutline { 0xffb0b0b0 };

    constexpr int lastItemId = 9;
    constexpr int sliceCountStep = 4; // item id k slices into 4 (k - 1) parts

    constexpr float captionPerWidth = 0.205f;
    constexpr float gapPerWidth = 0.05f;
    constexpr float boxPerCaption = 0.95f;
    constexpr float buttonGapPerBox = 0.2f;
    constexpr float buttonPerCaption = 1.1f;
    constexpr float captionTextPerRow = 0.72f;
    constexpr float captionDropPerRow = 0.1f;
    constexpr float minimumHorizontalScale = 0.3f;

    void setButtonColours (juce::TextButton& button)
    {
        button.setColour (juce::TextButton::buttonColourId, buttonColour);
        button.setColour (juce::TextButton::buttonOnColourId, buttonOnColour);
        button.setColour (juce::TextButton::textColourOffId, buttonColour);
        button.setColour (juce::TextButton::textColourOnId, buttonOnColour);
    }
}

AutoSliceCtrlPanel::AutoSliceCtrlPanel()
{
    sliceSizeBox.addItem ("--", noSliceItemId);
    for (int id = noSliceItemId + 1; id <= lastItemId; ++id)
    {
        // Item 2 gives 4 slices, item 9 gives 32, and the box shows the count itself as its text.
        sliceCounts[id] = sliceCountStep * (id - 1);
        sliceSizeBox.addItem (juce::String (sliceCounts[id]), id);
    }
    // "--" maps to 0, the count autoSlice passes when no size was picked.
    sliceCounts[noSliceItemId] = 0;

    sliceSizeBox.setSelectedId (noSliceItemId, juce::dontSendNotification);
    sliceSizeBox.setEditableText (false);
    sliceSizeBox.setJustificationType (juce::Justification::centredLeft);
    sliceSizeBox.setScrollWheelEnabled (true);
    sliceSizeBox.setColour (juce::ComboBox::backgroundColourId, boxBackground);
    sliceSizeBox.setColour (juce::ComboBox::textColourId, boxText);
    sliceSizeBox.setColour (juce::ComboBox::outlineColourId, boxOutline);
    sliceSizeBox.setTooltip ("Auto Slice Size  :  sets the slice size of auto slice");
    addAndMakeVisible (sliceSizeBox);

    sliceButton.setLookAndFeel (&flatButtonLookAndFeel);
    sliceButton.setTooltip ("Auto Slice  :  ");
    sliceButton.onClick = [this] { autoSlice(); };

    deleteAllButton.setLookAndFeel (&flatButtonLookAndFeel);
    deleteAllButton.setTooltip ("Delete All Slice Points  :  deletes all slice points");
    deleteAllButton.onClick = [this] { deleteAll(); };

    for (auto* button : { &sliceButton, &deleteAllButton })
    {
        setButtonColours (*button);
        addAndMakeVisible (button);
    }

    setOpaque (true);
}

AutoSliceCtrlPanel::~AutoSliceCtrlPanel()
{
    // The buttons point at a look and feel the panel owns as a member; clearing the pointers here
    // keeps them from pointing at it once it is destroyed.
    sliceButton.setLookAndFeel (nullptr);
    deleteAllButton.setLookAndFeel (nullptr);
}

// A panel outside a slice editor gets nullptr, so both actions do nothing there.
SlicePointsOverlay* AutoSliceCtrlPanel::findOverlay() const
{
    if (auto* editor = findParentComponentOfClass<ZvSliceEditor>())
        return &editor->getSlicePointsOverlay();
    return nullptr;
}

void AutoSliceCtrlPanel::autoSlice()
{
    // getSelectedId gives 0 when no item is selected; the clamp turns that into 1, so only filled
    // entries of sliceCounts are read and the overlay gets 0.
    const auto id = juce::jlimit (noSliceItemId, lastItemId, sliceSizeBox.getSelectedId());

    if (auto* overlay = findOverlay())
        overlay->autoSlice (sliceCounts[id]);

    // The box only prepares the next slicing: it always goes back to "--".
    sliceSizeBox.setSelectedId (noSliceItemId, juce::dontSendNotification);
}

void AutoSliceCtrlPanel::deleteAll()
{
    if (auto* overlay = findOverlay())
        overlay->deleteAllSlicePoints();
}

void AutoSliceCtrlPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::sliceEditorGround]);

    const auto rowHeight = captionArea.getHeight();
    // The caption is moved down by a tenth of the row and trimmed at the bottom by as much: a
    // 30-pixel row moves it 3 pixels and leaves 27 for the text.
    const auto drop = (int) (captionDropPerRow * (float) rowHeight);
    g.setColour (theme->colours[Kerfmill_Theme::hintText]);
    g.setFont (ZvCLAF_Base::getFontWithPointHeight (ZvCLAF_Base::boldFace, captionTextPerRow * (float) rowHeight));
    g.drawFittedText ("Auto Slice", captionArea.translated (0, drop).withTrimmedBottom (drop), juce::Justification::centred,
                      1, minimumHorizontalScale);
}

void AutoSliceCtrlPanel::resized()
{
    const auto w = (float) getWidth();
    const auto h = getHeight();
    // One pixel is left above and below the row; a panel 2 pixels high or less gets rows of height
    // 0.
    const auto rowHeight = h > 2 ? h - 2 : 0;
    const auto c = (int) (captionPerWidth * w);

    // The caption starts 1 pixel in and is 1 pixel narrower than c: a 400-wide panel gives c = 82,
    // caption x 1, width 81. When c is 0, x and width are both 0.
    captionArea = { juce::jmin (1, c), 1, juce::jmax (1, c) - 1, rowHeight };

    const auto gap = juce::jmax (1, (int) (gapPerWidth * w));
    // For the 400-wide panel: gap 20, box x 102, width 0.95 × 81 = 76.95, truncated to 76.
    sliceSizeArea = { captionArea.getRight() + gap, 1, juce::jmax (0, (int) (boxPerCaption * (float) captionArea.getWidth())), rowHeight };

    // The 400-wide panel gives button gap 15 and button width 89: "Slice" spans 193 to 282,
    // "Delete All" 297 to 386.
    const auto buttonGap = juce::jmax (1, (int) (buttonGapPerBox * (float) sliceSizeArea.getWidth()));
    const auto buttonWidth = juce::jmax (0, (int) (buttonPerCaption * (float) captionArea.getWidth()));
    sliceButtonArea = { sliceSizeArea.getRight() + buttonGap, 1, buttonWidth, rowHeight };
    deleteAllArea = { sliceButtonArea.getRight() + buttonGap, 1, buttonWidth, rowHeight };

    sliceSizeBox.setBounds (sliceSizeArea);
    sliceButton.setBounds (sliceButtonArea);
    deleteAllButton.setBounds (deleteAllArea);
}

/*
 * Builds the 24 snapshot buttons in two rows and keeps their radio selection in step with
 * `ptrn_snap` through a hidden slider. A click reaches selectSnapshot, which sets the slider
 * inside one state change so the attachment passes the value on. A change of the parameter from
 * elsewhere reaches followSnapSlider through the slider's onValueChange and lights the matching
 * button without notification. currentIndex is shared by both paths and stops either from acting
 * on a value that is already shown. resized first rebuilds the cells with resize_guiBounds, then
 * gives button i cell i.
 */
#include "editor/PatternButtonPanel.h"

namespace
{
    constexpr int hiddenTextBoxSize = 20;
    constexpr float onBrighten = 0.1f;
    constexpr float textOffDarken = 0.35f;
    const juce::String tooltipText = "Pattern Snapshot  :  changes the snapshot of step value pattern";

    /** The edges by which button `index` joins its neighbours: the two rows read as two bars. */
    int connectedEdgesFor (int index)
    {
        using B = juce::Button;
        constexpr int last = PatternButtonPanel::buttonsPerRow - 1;
        const auto inTopRow = index < PatternButtonPanel::buttonsPerRow;
        const auto column = index % PatternButtonPanel::buttonsPerRow;

        // The top row joins downward and the bottom row upward; inner columns also join both
        // sides. For example, index 12 (bottom row, column 0) gives ConnectedOnTop |
        // ConnectedOnRight, and index 11 (top row, last column) gives ConnectedOnBottom |
        // ConnectedOnLeft.
        int edges = inTopRow ? B::ConnectedOnBottom : B::ConnectedOnTop;
        if (column > 0)
            edges |= B::ConnectedOnLeft;
        if (column < last)
            edges |= B::ConnectedOnRight;
        return edges;
    }
}

PatternButtonPanel::PatternButtonPanel (juce::AudioProcessorValueTreeState& state)
    : valueTreeState (state)
{
    for (int k = 0; k < numButtons; ++k)
    {
        auto& button = buttons[(size_t) k];
        addAndMakeVisible (button);
        setUpRadioButton (button, *patternButtonLookAndFeel, *theme, tooltipText);
        // The labels count from 1 while snapshotIndex counts from 0, so button k reads k + 1.
        button.setButtonText (juce::String (k + 1));
        button.snapshotIndex = k;
        button.setConnectedEdges (connectedEdgesFor (k));
        // Clicking toggles the button on and switches its radio siblings off before this runs.
        button.onClick = [this, k] { selectSnapshot (k); };
    }

    // A child that never shows: it belongs to the buttons it carries the selection for.
    addChildComponent (snapSlider);
    setUpSelectionSlider (snapSlider);
    snapSlider.onValueChange = [this] { followSnapSlider(); };
    snapAttachment = std::make_unique<WindowSliderAttachment> (state, "ptrn_snap", snapSlider);

    // The slider's value, clamped, decides which button is lit first; for example, a value of 30
    // lights button 23.
    currentIndex = juce::jlimit (0, numButtons - 1, (int) snapSlider.getValue());
    buttons[(size_t) currentIndex].setToggleState (true, juce::dontSendNotification);

    // paint fills the whole area, so nothing behind the panel needs painting.
    setOpaque (true);
}

void PatternButtonPanel::setUpRadioButton (juce::TextButton& button, juce::LookAndFeel& look,
                                           const Kerfmill_Theme& theme, const juce::String& tooltip)
{
    const auto& colours = theme.colours;
    // JUCE radio groups act among the children of one parent, so the section buttons can share
    // this id without affecting these buttons.
    button.setRadioGroupId (radioGroup);
    button.setLookAndFeel (&look);
    button.setClickingTogglesState (true);
    button.setTooltip (tooltip);
    button.setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::light].brighter (onBrighten));
    button.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::dark]);
    button.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::light].darker (textOffDarken));
    button.setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::dark]);
}

void PatternButtonPanel::setUpSelectionSlider (juce::Slider& slider)
{
    slider.setName ("Snap Button");
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, hiddenTextBoxSize, hiddenTextBoxSize);
}

PatternButtonPanel::~PatternButtonPanel()
{
    // The attachment goes first, while the slider it is bound to still exists.
    snapAttachment.reset();
    // Each button stops pointing at the shared look-and-feel before the panel's reference to it is
    // released.
    for (auto& button : buttons)
        button.setLookAndFeel (nullptr);
}

void PatternButtonPanel::selectSnapshot (int snapshot)
{
    // Clicking the lit button again sends nothing, so the snapshot is not recalled a second time.
    if (snapshot == currentIndex)
        return;

    // This is set before the slider moves, so followSnapSlider, which the slider calls
    // synchronously, finds the index already shown and returns.
    currentIndex = snapshot;

    // The attachment hands the value to ptrn_snap, whose change recalls the snapshot: one change
    // of the state, so no save holds the new selection with the values of the one before.
    ZvValueTreeHandler::changeStateOf (valueTreeState,
                                       [this, snapshot] { snapSlider.setValue (snapshot, juce::sendNotificationSync); });
}

void PatternButtonPanel::followSnapSlider()
{
    // Any value is clamped to a button; for example, 3.0 gives 3 and -1 gives 0.
    const auto index = juce::jlimit (0, numButtons - 1, (int) snapSlider.getValue());
    if (index == currentIndex)
        return;

    currentIndex = index;
    // With no notification, onClick does not run and nothing goes back to the parameter; the radio
    // group still switches the previously lit button off.
    buttons[(size_t) index].setToggleState (true, juce::dontSendNotification);
}

void PatternButtonPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::panelGround]);
}

void PatternButtonPanel::resize_guiBounds()
{
    if (! updateGuiBoundsIfChanged())
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    // This keeps a one-pixel margin on each side.
    const auto innerWidth = juce::jmax (0, w - 2);

    buttonCells.clear();
    // For example, a width of 602 gives an inner width of 600 and cells 48 wide (0.081 × 600,
    // truncated); each row takes half the height.
    juce::Rectangle<int> cell (1, 1, (int) ((float) innerWidth * cellWidthPerWidth), (int) ((float) h * cellHeightPerHeight));
    // This centres the row: 12 × 48 = 576 leaves 24 pixels, so the row moves right by 12 to x =
    // 13.
    cell.setX (cell.getX() + (int) ((float) (innerWidth - buttonsPerRow * cell.getWidth()) * 0.5f));

    // Zero-size cells are not stored: buttons then keep their bounds.
    std::array<juce::Rectangle<int>, buttonsPerRow> topRow;
    for (int i = 0; i < buttonsPerRow; ++i)
        topRow[(size_t) i] = cell.translated (i * cell.getWidth(), 0);

    // The top row is stored first, so cells 0..11 are the top row and 12..23 the bottom, matching
    // connectedEdgesFor and the button numbers.
    for (const auto& r : topRow)
        buttonCells.addWithoutMerging (r);
    for (const auto& r : topRow)
        buttonCells.addWithoutMerging (r.translated (0, cell.getHeight()));
}

void PatternButtonPanel::resized()
{
    resize_guiBounds();

    // Both counts bound the loop: when no cells were stored, no button moves.
    for (int i = 0; i < buttonCells.getNumRectangles() && i < numButtons; ++i)
        buttons[(size_t) i].setBounds (buttonCells.getRectangle (i));
}

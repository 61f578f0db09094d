/*
 * Builds the footer's pattern page and places only the snapshot panel and the copy hint; the
 * chainer controls are built and styled but get no bounds. The start and size boxes drive
 * updateChainRange, which dims the 64 chain-step boxes and lights the chosen range. The section
 * panel's current section decides which 16 step boxes are visible. The power button shows or hides
 * the chain LED. resize_guiBounds computes the two rectangles only when the size changes, and
 * resized applies them.
 */
#include "editor/Kerfmill_Footer_PatternPanel.h"

namespace
{
    constexpr float marginPerWidth = 0.007f;
    constexpr float blockTopPerHeight = 0.065f;
    constexpr float blockBottomPerHeight = 0.93f;
    constexpr float blockRightPerWidth = 0.38f;
    constexpr float hintTopPerHeight = 0.038f;
    constexpr float hintShareOfBlock = 0.27f;

    constexpr float textOffDarken = 0.3f;
    constexpr float stepTextBrighten = 0.1f;
    const juce::Colour syncColour { 0xffeae8d3 };
    constexpr int numIncrementItems = 3;
    constexpr int numSnapshotItems = 24;

    const juce::String copyHintText = "Right click = Copy&Paste pattern snapshot";
}

Kerfmill_Footer_PatternPanel::Kerfmill_Footer_PatternPanel (juce::AudioProcessorValueTreeState& state,
                                                            const juce::Value& chainPosition)
    : snapshotPanel (state), chainLed (chainPosition)
{
    const auto& colours = theme->colours;

    addAndMakeVisible (snapshotPanel);
    addAndMakeVisible (sectionPanel);

    addAndMakeVisible (chainerLabel);
    chainerLabel.setText ("CHAINER", juce::dontSendNotification);
    chainerLabel.setLookAndFeel (sectionLabelLookAndFeel);
    chainerLabel.setEditable (false);
    chainerLabel.setOpaque (true);
    chainerLabel.setColour (juce::Label::backgroundColourId, colours[Kerfmill_Theme::panelGround]);
    chainerLabel.setColour (juce::Label::textColourId, colours[Kerfmill_Theme::light]);

    addAndMakeVisible (chainerPowerButton);
    chainerPowerButton.setButtonText ("Power");
    chainerPowerButton.setLookAndFeel (powerLookAndFeel);
    // Clicking flips the toggle state before onClick runs, so chainerPowerChanged reads the new
    // state.
    chainerPowerButton.setClickingTogglesState (true);
    chainerPowerButton.setTooltip ("Pattern Chainer On/Off  :  toggles the pattern chainer on/off");
    chainerPowerButton.setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::panelGround]);
    chainerPowerButton.setColour (juce::TextButton::buttonColourId, colours[Kerfmill_Theme::panelGround]);
    chainerPowerButton.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::dark].darker (textOffDarken));
    chainerPowerButton.setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::light]);
    chainerPowerButton.onClick = [this] { chainerPowerChanged(); };

    addAndMakeVisible (hostSyncButton);
    hostSyncButton.setLookAndFeel (tickLookAndFeel);
    hostSyncButton.setButtonText ("SyncToHostPos");
    // The label text and the tick share one colour, including the disabled tick.
    for (auto id : { juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId, juce::ToggleButton::tickDisabledColourId })
        hostSyncButton.setColour (id, syncColour);
    hostSyncButton.setTooltip ("Sync to Host On/Off  :  if this is active, pattern chainer will sync to host song position");

    // The three chainer setting boxes share one dark, read-only style whose choice still moves
    // with the scroll wheel.
    for (auto* box : { &chainIncrementBox, &chainStartBox, &chainSizeBox })
    {
        addAndMakeVisible (*box);
        box->setLookAndFeel (startSizeLookAndFeel);
        box->setEditableText (false);
        box->setJustificationType (juce::Justification::centred);
        box->setScrollWheelEnabled (true);
        box->setOpaque (true);
        box->setColour (juce::ComboBox::backgroundColourId, colours[Kerfmill_Theme::dark]);
        box->setColour (juce::ComboBox::textColourId, colours[Kerfmill_Theme::light]);
        box->setColour (juce::ComboBox::outlineColourId, colours[Kerfmill_Theme::dark]);
    }

    const juce::StringArray incrementItems { "Every 16 step", "Every 8 step", "Every 4 step" };
    // Item ids start at 1 because a ComboBox item id of 0 is not allowed.
    for (int i = 0; i < numIncrementItems; ++i)
        chainIncrementBox.addItem (incrementItems[i], i + 1);
    chainIncrementBox.setTooltip ("Chainer Step Inc Factor  :  ");

    // Item id n is "Strt n" or "Size n" at index n - 1, and updateChainRange reads that index.
    for (int n = 1; n <= numChainSteps; ++n)
    {
        chainStartBox.addItem ("Strt " + juce::String (n), n);
        chainSizeBox.addItem ("Size " + juce::String (n), n);
    }
    chainStartBox.setTooltip ("Start Position  :  set the start pos of pattern chainer");
    chainSizeBox.setTooltip ("Step Size  :  set the step size of pattern chainer");

    for (auto& box : chainStepBoxes)
    {
        addAndMakeVisible (box);
        box.setLookAndFeel (chainStepLookAndFeel);
        box.setEditableText (false);
        box.setJustificationType (juce::Justification::centred);
        box.setScrollWheelEnabled (true);
        box.setColour (juce::ComboBox::backgroundColourId, colours[Kerfmill_Theme::panelGround]);
        box.setColour (juce::ComboBox::textColourId, colours[Kerfmill_Theme::light].brighter (stepTextBrighten));
        box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        for (int n = 1; n <= numSnapshotItems; ++n)
            box.addItem (juce::String (n), n);
    }

    // A change in either box redraws the whole lit range from both selections.
    chainStartBox.onChange = [this] { updateChainRange(); };
    chainSizeBox.onChange = [this] { updateChainRange(); };

    sectionPanel.applySliderSection();
    // The LED and the visible step boxes start from the section that the section panel reports
    // after its set-up.
    showChainSection (sectionPanel.getCurrentSection());

    addAndMakeVisible (chainLed);
    addAndMakeVisible (copyHintLabel);
    copyHintLabel.setText (copyHintText, juce::dontSendNotification);
    copyHintLabel.setEditable (false);
    copyHintLabel.setLookAndFeel (nameLabelLookAndFeel);
    copyHintLabel.setColour (juce::Label::backgroundColourId, colours[Kerfmill_Theme::panelGround]);
    copyHintLabel.setColour (juce::Label::textColourId, colours[Kerfmill_Theme::light]);
    copyHintLabel.setJustificationType (juce::Justification::centred);

    updateStepMenuVisible();
    // paint fills the whole area, so the panel can be opaque and nothing behind it needs drawing.
    setOpaque (true);
}

Kerfmill_Footer_PatternPanel::~Kerfmill_Footer_PatternPanel()
{
    // Each control that was given a shared look-and-feel is detached from it before the panel
    // goes. The snapshot panel, the section panel and the LED were given none here.
    for (juce::Component* c : { (juce::Component*) &chainerLabel, (juce::Component*) &chainerPowerButton,
                                (juce::Component*) &hostSyncButton, (juce::Component*) &chainIncrementBox,
                                (juce::Component*) &chainStartBox, (juce::Component*) &chainSizeBox,
                                (juce::Component*) &copyHintLabel })
        c->setLookAndFeel (nullptr);

    for (auto& box : chainStepBoxes)
        box.setLookAndFeel (nullptr);
}

void Kerfmill_Footer_PatternPanel::updateStepMenuVisible()
{
    // With 16 steps per section, section 2 shows boxes 32 to 47 and hides the rest. A section
    // below 0 or above 3 shows none.
    const auto first = sectionPanel.getCurrentSection() * chainStepsPerSection;
    for (int i = 0; i < numChainSteps; ++i)
        chainStepBoxes[(size_t) i].setVisible (i >= first && i < first + chainStepsPerSection);
}

void Kerfmill_Footer_PatternPanel::showChainSection (int section)
{
    chainLed.ledSection = section;
    updateStepMenuVisible();
    repaint();
}

void Kerfmill_Footer_PatternPanel::updateChainRange()
{
    // With no start chosen the range begins at the first box.
    const auto start = juce::jmax (0, chainStartBox.getSelectedItemIndex());
    // "Size n" has index n - 1 and lights n boxes. An index of -1, with nothing chosen, leaves
    // every box dimmed.
    const auto size = chainSizeBox.getSelectedItemIndex();

    // Every box is dimmed first, so boxes lit by an earlier range do not stay lit.
    for (auto& box : chainStepBoxes)
        box.setAlpha (dimmedChainStepAlpha);

    if (size >= 0)
        for (int n = 0; n <= size; ++n)
            chainStepBoxes[(size_t) ((start + n) % numChainSteps)].setAlpha (1.0f);

    repaint();
}

void Kerfmill_Footer_PatternPanel::chainerPowerChanged()
{
    const auto on = chainerPowerButton.getToggleState();
    chainLed.setVisible (on);
    chainLed.ledPosition = -1;

    // The marker is placed anew from the current chain position.
    if (on)
        chainLed.triggerAsyncUpdate();
}

void Kerfmill_Footer_PatternPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::panelGround]);
}

void Kerfmill_Footer_PatternPanel::resize_guiBounds()
{
    // When the size is unchanged, the areas from the last layout stay and resized applies them
    // again.
    if (! updateGuiBoundsIfChanged())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    const auto margin = (int) (marginPerWidth * w);
    const auto top = (int) (blockTopPerHeight * h);
    const auto bottom = (int) (blockBottomPerHeight * h);
    // Example for a 1000 x 200 panel: margin 7, top 13 and bottom 186 give a block at (7, 13) that
    // is 380 - 13 = 367 wide and 173 high. A negative width or height clamps to 0.
    const juce::Rectangle<int> block (margin, juce::jmin (top, bottom), juce::jmax (0, (int) (blockRightPerWidth * w) - top),
                                      juce::jmax (0, bottom - top));

    // In that example the hint is int (173 x 0.27) = 46 high and sits at y = int (0.038 x 200) =
    // 7. The snapshot area is the block without its top 46 rows, so it starts at y 59 and is 127
    // high.
    const auto cut = juce::jmin (block.getHeight(), (int) ((float) block.getHeight() * hintShareOfBlock));
    hintArea = { margin, (int) (hintTopPerHeight * h), block.getWidth(), cut };
    snapshotArea = block.withTrimmedTop (cut);
}

void Kerfmill_Footer_PatternPanel::resized()
{
    resize_guiBounds();
    snapshotPanel.setBounds (snapshotArea);
    copyHintLabel.setBounds (hintArea);
}

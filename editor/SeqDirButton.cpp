/*
 * Lays out six connected radio toggle buttons and relays their choice through a hidden slider. A
 * click runs buttonClicked, which records the index and sets the slider with a notification, so
 * the slider's attachment writes the parameter. Every slider change, whether from that click or
 * from the parameter, schedules handleAsyncUpdate, which turns on the matching button unless
 * selectedIndex already equals it. selectedIndex is what keeps the two directions from feeding
 * each other.
 */
#include "editor/SeqDirButton.h"

namespace
{
    constexpr juce::uint32 offButtonColour = 0xff909090;
    constexpr int hiddenTextBoxSize = 20;
    constexpr float buttonShareOfWidth = 0.16666667f;
    const char* const tooltip = "Direction  :  sets the running direction of the sequencer";
}

SeqDirButton::SeqDirButton()
{
    const auto& colours = theme->colours;

    for (int k = 0; k < numDirections; ++k)
    {
        auto& button = dirButtons[(size_t) k];
        addAndMakeVisible (button);
        button.setRadioGroupId (radioGroup);
        button.setLookAndFeel (&buttonLookAndFeel);
        button.setClickingTogglesState (true);
        button.setTooltip (tooltip);
        button.setColour (juce::TextButton::buttonOnColourId, colours[Kerfmill_Theme::dark]);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (offButtonColour));
        button.setColour (juce::TextButton::textColourOffId, colours[Kerfmill_Theme::light]);
        button.setColour (juce::TextButton::textColourOnId, colours[Kerfmill_Theme::light]);
        // The label is also the button's identity: buttonClicked finds the direction by looking
        // this text up in dirNames.
        button.setButtonText (dirNames[k]);
        button.addListener (this);

        // Inner edges join: button 0 connects on its right only, button 5 on its left only, and
        // buttons 1 to 4 on both sides.
        const auto left = k > 0 ? juce::Button::ConnectedOnLeft : 0;
        const auto right = k < numDirections - 1 ? juce::Button::ConnectedOnRight : 0;
        button.setConnectedEdges (left | right);
    }

    // A child that never shows: it belongs to the buttons it carries the direction for.
    addChildComponent (hiddenSlider);
    hiddenSlider.setName ("Seq Dir");
    hiddenSlider.addListener (this);
    hiddenSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, hiddenTextBoxSize, hiddenTextBoxSize);

    setOpaque (true);
}

SeqDirButton::~SeqDirButton()
{
    // The attachments write to the slider: they go first.
    attachments.clear();
    hiddenSlider.removeListener (this);

    for (auto& button : dirButtons)
    {
        button.removeListener (this);
        // Leaves no button pointing at the member look-and-feel.
        button.setLookAndFeel (nullptr);
    }
}

void SeqDirButton::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::light]);
}

void SeqDirButton::resized()
{
    resize_guiBounds();

    for (int k = 0; k < numDirections; ++k)
        dirButtons[(size_t) k].setBounds (buttonAreas[(size_t) k]);
}

void SeqDirButton::resize_guiBounds()
{
    // The button areas are kept from the last layout unless the gui bounds changed.
    if (! updateGuiBoundsIfChanged())
        return;

    localArea = guiBounds;
    const auto w = getWidth();
    const auto h = getHeight();

    // Six equal buttons, centred, the remainder split on both sides.
    const auto u = juce::jmax (0, (int) ((float) w * buttonShareOfWidth));
    // For w = 305, u = 50 and o = 2, so the buttons start at x = 2, 52, ..., 252 and 3 px stay
    // free on the right.
    const auto o = (int) ((float) (w - numDirections * u) * 0.5f);

    for (int k = 0; k < numDirections; ++k)
        buttonAreas[(size_t) k] = { o + k * u, 0, u, h };
}

void SeqDirButton::buttonClicked (juce::Button* button)
{
    // The radio group also reports the buttons it switched off.
    if (button == nullptr || ! button->getToggleState())
        return;

    const auto index = dirNames.indexOf (button->getButtonText());
    // Clicking the direction already shown writes nothing.
    if (index < 0 || index == selectedIndex)
        return;

    selectedIndex = index;
    // The slider's attachment turns this into the parameter edit; the async update it also
    // triggers finds selectedIndex already equal and returns.
    hiddenSlider.setValue ((double) index, juce::sendNotification);
}

void SeqDirButton::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    // Several changes before the message leave one update, which reads the latest value.
    triggerAsyncUpdate();
}

void SeqDirButton::handleAsyncUpdate()
{
    const auto value = (int) hiddenSlider.getValue();

    // The slider carries the parameter's range; anything else is not a direction.
    if (value == selectedIndex || ! juce::isPositiveAndBelow (value, numDirections))
        return;

    selectedIndex = value;
    // Without a notification buttonClicked does not run, so following the parameter never writes
    // it back.
    dirButtons[(size_t) value].setToggleState (true, juce::dontSendNotification);
}

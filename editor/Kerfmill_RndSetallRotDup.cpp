/*
 * Builds the call-out's four tool panels, seeds the randomise and rotate switches and the
 * randomise amount from the stored `stepctrl` values, and lays the panels out side by side.
 * resized first lets resize_guiBounds recompute panelAreas, then hands out the areas in a fixed
 * order: randomise, set-all, rotate, duplicate.
 */
#include "editor/Kerfmill_RndSetallRotDup.h"
#include "core/ZvParamBase.h"

namespace
{
    constexpr float backgroundDarkening = 0.5f;

    constexpr int border = 2;
    constexpr float gapPerWidth = 0.02f;
    constexpr float panelPerWidth = 0.23f;

    /** A stored switch or amount as a number; text that is no number reads as 0. */
    double readNumber (const juce::ValueTree& stepCtrl, const juce::String& id)
    {
        // Going through text reads a value stored as a string such as "1" and one stored as a
        // number alike.
        return stepCtrl.getProperty (id).toString().getDoubleValue();
    }
}

Kerfmill_RndSetallRotDup::Kerfmill_RndSetallRotDup (juce::AudioProcessorValueTreeState& state)
{
    const auto stepCtrl = state.state.getChildWithName (ZvParamBase::stepCtrlType);

    addAndMakeVisible (rndPanel);
    // targetButtons and targetIds share row indices, so row k's switch takes row k's stored
    // property.
    for (int row = 0; row < ZvRndSetallRotDup_Base::numRows; ++row)
        rndPanel.targetButtons[(size_t) row].setToggleState (readNumber (stepCtrl, rndPanel.targetIds[row]) > 0.0,
                                                             juce::dontSendNotification);
    rndPanel.amountKnob.setValue (readNumber (stepCtrl, rndPanel.amountId), juce::dontSendNotification);

    addAndMakeVisible (setallPanel);

    addAndMakeVisible (rotPanel);
    for (int row = 0; row < ZvRndSetallRotDup_Base::numRows; ++row)
        rotPanel.targetButtons[(size_t) row].setToggleState (readNumber (stepCtrl, rotPanel.targetIds[row]) > 0.0,
                                                             juce::dontSendNotification);

    addAndMakeVisible (dupPanel);
}

Kerfmill_RndSetallRotDup::~Kerfmill_RndSetallRotDup() = default;

void Kerfmill_RndSetallRotDup::paint (juce::Graphics& g)
{
    g.fillAll (theme->colours[Kerfmill_Theme::dark].darker (backgroundDarkening));
}

void Kerfmill_RndSetallRotDup::resized()
{
    resize_guiBounds();

    rndPanel.setBounds (panelAreas[0]);
    setallPanel.setBounds (panelAreas[1]);
    rotPanel.setBounds (panelAreas[2]);
    dupPanel.setBounds (panelAreas[3]);
}

void Kerfmill_RndSetallRotDup::resize_guiBounds()
{
    // When the guard reports no change, the previous panelAreas stay and resized reapplies them as
    // they are.
    if (! updateGuiBoundsIfChanged())
        return;

    // Four panels with three gaps between them; what is left over is split evenly on both sides.
    // With a width of 504: a = 500, c = 10, d = 115, x0 = (int) (0.5 * (500 - 30 - 460)) = 5, so
    // the panels start at 5, 130, 255 and 380.
    const auto a = juce::jmax (0, getWidth() - 2 * border);
    const auto c = (int) (gapPerWidth * (float) a);
    const auto d = (int) (panelPerWidth * (float) a);
    const auto x0 = (int) (0.5f * (float) (a - 3 * c - numPanels * d));
    // A height of 4 or less gives panels with no height.
    const auto h = getHeight() > 2 * border ? getHeight() - 2 * border : 0;

    for (int k = 0; k < numPanels; ++k)
        panelAreas[(size_t) k] = { x0 + k * (d + c), border, d, h };
}

/*
 * Builds one kind of bar row, taking name, label, thumb colour and tooltip from kindStyles by the
 * clamped kind, and binds parameters only for level. All mouse input lands on the row, which maps
 * the pointer's x to a step and replays it on that bar in the bar's coordinates. heldBars marks
 * the bars the current press has reached: a first visit sends mouseDown, later ones mouseDrag, and
 * releaseBars clears the marks and sends every bar a mouse-up.
 */
#include "views/ZvGridStepSlider.h"

namespace
{
    struct KindStyle
    {
        const char* barName;
        const char* labelText;
        size_t themeThumb;
        const char* tooltip;
    };

    // Indexed by Kind, so the entries must stay in enum order: attack, gate, level, probability.
    const KindStyle kindStyles[] = {
        { "ATK", "atk", Kerfmill_Theme::attackBar, "Step Attack  :  sets the attack time of this step" },
        { "GATE", "gate", Kerfmill_Theme::gateBar, "Step Gate  :  sets the gate factor of this step" },
        { "LEV", "lev", Kerfmill_Theme::levelBar, "Step Level  :  sets the level of this step" },
        { "PROB", "prob", Kerfmill_Theme::levelBar, "Step Prob  :  sets the trigger probability of this step" },
    };

    constexpr int textBoxSize = 20;
    const juce::Colour textBoxOutline { 0xffaaaaaa };
    constexpr float textBrightening = 0.1f;
}

// The kind is clamped to 0..3, so a kind of 7 builds a probability row and -1 an attack row
// instead of reading past kindStyles.
ZvGridStepSlider::ZvGridStepSlider (int kind) : sliderKind (juce::jlimit ((int) attack, (int) probability, kind))
{
    const auto& style = kindStyles[sliderKind];

    for (int step = 0; step < numSteps; ++step)
    {
        auto* bar = steps.add (new juce::Slider());
        addAndMakeVisible (bar);
        bar->setName (style.barName);
        bar->setLookAndFeel (&stepLaf.get());
        bar->setSliderStyle (juce::Slider::LinearBarVertical);
        bar->setTextBoxStyle (juce::Slider::NoTextBox, true, textBoxSize, textBoxSize);
        // The bars take no clicks themselves; the row forwards events, which is what lets one drag
        // sweep across several bars.
        bar->setInterceptsMouseClicks (false, false);
        bar->setColour (juce::Slider::backgroundColourId, getThemeColour (Kerfmill_Theme::dark));
        bar->setColour (juce::Slider::textBoxOutlineColourId, textBoxOutline);
        bar->setColour (juce::Slider::textBoxTextColourId, getThemeColour (Kerfmill_Theme::light).brighter (textBrightening));
        bar->setColour (juce::Slider::thumbColourId, getThemeColour (style.themeThumb));
    }

    setUpRowLabel (style.labelText, style.tooltip);
}

ZvGridStepSlider::~ZvGridStepSlider() = default;

void ZvGridStepSlider::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    if (sliderKind == level)
        attachSteps (state, levelParamPrefix, attachments, [this] (int step) -> juce::Slider& { return *steps[step]; });
}

int ZvGridStepSlider::getStepAt (const juce::MouseEvent& e) const
{
    // The row's middle height: every bar spans it, so only x decides.
    return getStepIndexAt ({ e.x, localBounds.getY() + localBounds.getHeight() / 2 });
}

void ZvGridStepSlider::releaseBars (const juce::MouseEvent& e)
{
    // Cleared first, so the next press sends each bar it reaches a fresh mouseDown.
    heldBars.fill (false);

    // A bar's release ends its drag, and with it the edit its attachment holds.
    for (auto* bar : steps)
        bar->mouseUp (e.getEventRelativeTo (bar));
}

void ZvGridStepSlider::handleMouse (const juce::MouseEvent& e)
{
    // Move, enter and exit route here too; with no button down they release the held bars instead
    // of setting one.
    if (! e.mods.isAnyMouseButtonDown())
    {
        releaseBars (e);
        return;
    }

    // A bar sets itself from the pointer's height (bars take absolute positions) on its press
    // and on each drag; it stays pressed until the release, so its gesture spans the whole press.
    const auto step = getStepAt (e);
    if (step < 0)
        return;

    auto* bar = steps[step];
    const auto barEvent = e.getEventRelativeTo (bar);
    // std::exchange sets the flag and returns its old value: false on a bar's first visit in a
    // press, giving mouseDown, and true afterwards, giving mouseDrag.
    if (std::exchange (heldBars[(size_t) step], true))
        bar->mouseDrag (barEvent);
    else
        bar->mouseDown (barEvent);
}

void ZvGridStepSlider::mouseMove (const juce::MouseEvent& e) { handleMouse (e); }
void ZvGridStepSlider::mouseEnter (const juce::MouseEvent& e) { handleMouse (e); }
void ZvGridStepSlider::mouseExit (const juce::MouseEvent& e) { handleMouse (e); }

void ZvGridStepSlider::mouseDown (const juce::MouseEvent& e)
{
    // A press whose release never arrived ends here.
    releaseBars (e);
    handleMouse (e);
}

void ZvGridStepSlider::mouseDrag (const juce::MouseEvent& e) { handleMouse (e); }

void ZvGridStepSlider::mouseUp (const juce::MouseEvent& e)
{
    // A mouse-up event still names the button just released.
    releaseBars (e);
}

void ZvGridStepSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (const auto step = getStepAt (e); step >= 0)
        steps[step]->mouseDoubleClick (e.getEventRelativeTo (steps[step]));

    // The bars are released afterwards, so none stays held once the double click has set it.
    releaseBars (e);
}

void ZvGridStepSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turn reaches only an enabled bar under the pointer and marks no bar as held.
    if (const auto step = getStepAt (e); step >= 0 && steps[step]->isEnabled())
        steps[step]->mouseWheelMove (e.getEventRelativeTo (steps[step]), wheel);
}

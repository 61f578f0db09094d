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

juce::Slider* ZvGridStepSlider::getBarAt (const juce::MouseEvent& e)
{
    // The row's middle height: every bar spans it, so only x decides.
    const juce::Point<int> hit (e.x, localBounds.getY() + localBounds.getHeight() / 2);
    return steps[getStepIndexAt (hit)];
}

void ZvGridStepSlider::releaseBars (const juce::MouseEvent& e)
{
    for (auto* bar : steps)
        bar->mouseUp (e.getEventRelativeTo (bar));
}

void ZvGridStepSlider::handleMouse (const juce::MouseEvent& e)
{
    // Each press or drag event is a press on the bar under the pointer, which sets it from the
    // pointer's height (bars take absolute positions), and a release of all bars.
    if (e.mods.isAnyMouseButtonDown())
        if (auto* bar = getBarAt (e))
            bar->mouseDown (e.getEventRelativeTo (bar));

    releaseBars (e);
}

void ZvGridStepSlider::mouseMove (const juce::MouseEvent& e) { handleMouse (e); }
void ZvGridStepSlider::mouseEnter (const juce::MouseEvent& e) { handleMouse (e); }
void ZvGridStepSlider::mouseExit (const juce::MouseEvent& e) { handleMouse (e); }
void ZvGridStepSlider::mouseDown (const juce::MouseEvent& e) { handleMouse (e); }
void ZvGridStepSlider::mouseDrag (const juce::MouseEvent& e) { handleMouse (e); }

void ZvGridStepSlider::mouseUp (const juce::MouseEvent& e)
{
    // A mouse-up event still names the button just released.
    releaseBars (e);
}

void ZvGridStepSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (auto* bar = getBarAt (e))
        bar->mouseDoubleClick (e.getEventRelativeTo (bar));

    releaseBars (e);
}

void ZvGridStepSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto* bar = getBarAt (e); bar != nullptr && bar->isEnabled())
        bar->mouseWheelMove (e.getEventRelativeTo (bar), wheel);
}

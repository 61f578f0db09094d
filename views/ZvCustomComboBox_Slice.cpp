/*
 * Opens the slice box's call-out grid as the other step boxes do and, before each click or wheel
 * move, hides the pop-up so the box's pop-up state is clear when the base class handles the event.
 */
#include "views/ZvCustomComboBox_Slice.h"
#include "views/StepSlicePanel.h"

namespace
{
    const juce::Colour popupOutline { 0xff202020 };
}

ZvCustomComboBox_Slice::ZvCustomComboBox_Slice (const juce::String& name) : juce::ComboBox (name) {}

ZvCustomComboBox_Slice::~ZvCustomComboBox_Slice() = default;

void ZvCustomComboBox_Slice::showPopup()
{
    if (ZvStepPickerPanel::isShowing (callOut))
        return;

    auto panel = std::make_unique<StepSlicePanel> (*this);
    // The reference is taken before the move, since the unique_ptr is empty afterwards and
    // panelRef is still needed for launch.
    auto& panelRef = *panel;
    ZvStepPickerPanel::launch (*this, std::move (panel), panelRef, popupMarginOfWidth, popupHeightOfWidth,
                               theme->colours[Kerfmill_Theme::light], popupOutline, callOut);
}

void ZvCustomComboBox_Slice::mouseDown (const juce::MouseEvent& e)
{
    hidePopup();
    juce::ComboBox::mouseDown (e);
}

void ZvCustomComboBox_Slice::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    hidePopup();
    juce::ComboBox::mouseWheelMove (e, wheel);
}

void ZvCustomComboBox_Slice::timerCallback()
{
    stopTimer();
    hidePopup();
}

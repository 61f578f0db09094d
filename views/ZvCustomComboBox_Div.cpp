/*
 * Opens the division box's call-out in place of a menu: showPopup builds a StepDivPanel for this
 * box and hands it to ZvStepPickerPanel::launch, which keeps the open call-out in callOut.
 */
#include "views/ZvCustomComboBox_Div.h"
#include "views/StepDivPanel.h"

namespace
{
    const juce::Colour popupOutline { 0xff202020 };
}

ZvCustomComboBox_Div::ZvCustomComboBox_Div (const juce::String& name) : juce::ComboBox (name) {}

ZvCustomComboBox_Div::~ZvCustomComboBox_Div() = default;

void ZvCustomComboBox_Div::showPopup()
{
    if (ZvStepPickerPanel::isShowing (callOut))
        return;

    auto panel = std::make_unique<StepDivPanel> (*this);
    auto& panelRef = *panel;
    ZvStepPickerPanel::launch (*this, std::move (panel), panelRef, popupMarginOfWidth, popupHeightOfWidth,
                               theme->colours[Kerfmill_Theme::light], popupOutline, callOut);
}

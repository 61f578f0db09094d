/*
 * Opens the shape box's call-out: the scrolling WavePanelViewPort is the component handed over,
 * while its inner panel is passed as the panel, on a fill darkened from the theme's light colour;
 * the timer hides the pop-up once.
 */
#include "views/ZvCustomComboBox_Wave.h"
#include "views/WavePanelViewPort.h"

namespace
{
    constexpr float popupDarkening = 3.5f;
    const juce::Colour popupOutline { 0xffdddddd };
}

ZvCustomComboBox_Wave::ZvCustomComboBox_Wave (const juce::String& name) : juce::ComboBox (name) {}

ZvCustomComboBox_Wave::~ZvCustomComboBox_Wave() = default;

void ZvCustomComboBox_Wave::showPopup()
{
    if (ZvStepPickerPanel::isShowing (callOut))
        return;

    auto wrapper = std::make_unique<WavePanelViewPort> (*this);
    auto& panel = wrapper->getPanel();
    ZvStepPickerPanel::launch (*this, std::move (wrapper), panel, popupMarginOfWidth, popupHeightOfWidth,
                               theme->colours[Kerfmill_Theme::light].darker (popupDarkening), popupOutline, callOut);
}

void ZvCustomComboBox_Wave::timerCallback()
{
    stopTimer();
    hidePopup();
}

/*
 * Shows the shape panel in a viewport that fills this component, with the scroll bar kept off the
 * panel's width.
 */
#include "views/WavePanelViewPort.h"

namespace
{
    constexpr double panelHeightOfView = 2.0;
}

WavePanelViewPort::WavePanelViewPort (juce::ComboBox& box) : panel (std::make_unique<waveformPanel> (box))
{
    addAndMakeVisible (viewport);
    viewport.setScrollBarThickness (scrollBarThickness);
    // Passing false leaves ownership with the unique_ptr, not the viewport.
    viewport.setViewedComponent (panel.get(), false);
}

WavePanelViewPort::~WavePanelViewPort()
{
    viewport.setViewedComponent (nullptr, false);
}

void WavePanelViewPort::resized()
{
    viewport.setBounds (getLocalBounds());
    // A 200 by 150 view gives a 192 by 300 panel.
    panel->setBounds (0, 0, juce::jmax (0, getWidth() - scrollBarThickness),
                      (int) (panelHeightOfView * (double) getHeight()));
}

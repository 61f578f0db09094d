#pragma once

#include "editor/Kerfmill_Theme.h"
#include "lookandfeel/ZvCLAF_Base.h"
#include "views/waveformPanel.h"

/** The shape picker's call-out content: a viewport with an 8-pixel scroll bar showing the
    shape panel, which is twice as tall as the visible area. Message thread. */
class WavePanelViewPort : public juce::Component
{
public:
    static constexpr int scrollBarThickness = 8;

    explicit WavePanelViewPort (juce::ComboBox& box);
    ~WavePanelViewPort() override;

    void resized() override;

    waveformPanel& getPanel() noexcept { return *panel; }
    juce::Viewport& getViewport() noexcept { return viewport; }

private:
    // The shared common look-and-feel and colour table are held for as long as the pop-up is
    // open, so they outlive it; nothing here draws with them (the editor's own look-and-feel
    // is the default, the panel's buttons take their colours from the box).
    juce::SharedResourcePointer<ZvCLAF_Base> baseLaf;
    std::unique_ptr<waveformPanel> panel;
    juce::SharedResourcePointer<Kerfmill_Theme> theme;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavePanelViewPort)
};

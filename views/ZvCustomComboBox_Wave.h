#pragma once

#include "editor/Kerfmill_Theme.h"
#include "views/ZvStepPickerPanel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** A step's shape box. In place of a drop-down menu it opens a call-out with a scrolling grid
    of the 52 shape buttons (WavePanelViewPort) inside the editor window; choosing a button
    selects that item. Message thread. */
class ZvCustomComboBox_Wave : public juce::ComboBox,
                              public juce::Button::Listener,
                              public juce::Timer
{
public:
    /** Margin on each side and height of the pop-up, as fractions of the editor's width. */
    static constexpr float popupMarginOfWidth = 0.35f;
    static constexpr float popupHeightOfWidth = 0.7f;

    explicit ZvCustomComboBox_Wave (const juce::String& name);
    ~ZvCustomComboBox_Wave() override;

    void showPopup() override;
    void buttonClicked (juce::Button*) override {}
    void timerCallback() override;

private:
    juce::SharedResourcePointer<Kerfmill_Theme> theme;
    ZvStepPickerPanel::OpenCallOut callOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCustomComboBox_Wave)
};

#pragma once

#include "editor/Kerfmill_Theme.h"
#include "views/ZvStepPickerPanel.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** A step's division box. In place of a drop-down menu it opens a call-out grid of the eight
    division patterns (StepDivPanel) inside the editor window; choosing a button selects that
    item and closes the call-out. Message thread. */
class ZvCustomComboBox_Div : public juce::ComboBox,
                             public juce::Button::Listener
{
public:
    /** Margin on each side and height of the pop-up, as fractions of the editor's width. */
    static constexpr float popupMarginOfWidth = 0.38f;
    static constexpr float popupHeightOfWidth = 0.3f;

    explicit ZvCustomComboBox_Div (const juce::String& name);
    ~ZvCustomComboBox_Div() override;

    void showPopup() override;
    void buttonClicked (juce::Button*) override {}

private:
    juce::SharedResourcePointer<Kerfmill_Theme> theme;
    ZvStepPickerPanel::OpenCallOut callOut;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCustomComboBox_Div)
};

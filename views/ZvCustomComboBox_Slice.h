#pragma once

#include "editor/Kerfmill_Theme.h"
#include "views/ZvStepPickerPanel.h"
#include "lookandfeel/ZvCLAF_Base.h"

/** A step's slice box. In place of a drop-down menu it opens a call-out grid of slice buttons
    (StepSlicePanel) inside the editor window; choosing a button selects that item. The box
    clears its pop-up state before each click and wheel move, so a call-out closed without a
    choice opens again on the next click. Message thread. */
class ZvCustomComboBox_Slice : public juce::ComboBox,
                               public juce::Button::Listener,
                               public juce::Timer
{
public:
    /** Margin on each side and height of the pop-up, as fractions of the editor's width. */
    static constexpr float popupMarginOfWidth = 0.35f;
    static constexpr float popupHeightOfWidth = 0.7f;

    explicit ZvCustomComboBox_Slice (const juce::String& name);
    ~ZvCustomComboBox_Slice() override;

    void showPopup() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void buttonClicked (juce::Button*) override {}
    void timerCallback() override;

private:
    juce::SharedResourcePointer<Kerfmill_Theme> theme;
    ZvStepPickerPanel::OpenCallOut callOut;
    // The shared common look-and-feel, held while the box exists so that it outlives the box's
    // pop-ups; nothing here draws with it (the editor decides the default look-and-feel).
    juce::SharedResourcePointer<ZvCLAF_Base> baseLaf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCustomComboBox_Slice)
};

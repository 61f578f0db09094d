#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "editor/MonoButton.h"
#include "editor/MonoSwitchAttachment.h"
#include "editor/WindowAttachments.h"
#include "editor/SeqDirButton.h"
#include "lookandfeel/ZvCLAF_ArrangerOpenButton.h"
#include "lookandfeel/ZvCLAF_FlatButton2.h"
#include "lookandfeel/ZvCLAF_MonoButton.h"
#include "lookandfeel/ZvCLAF_NumbBoxSlider.h"
#include "lookandfeel/ZvCLAF_StartSizeMenu.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The sequencer control strip along the bottom of the slicer page: title, direction buttons,
    start, size and speed boxes, shuffle box, "Mono" switch, "In Order" and the button that opens
    the step tools in a call-out box.

    Built without knowing the processor: its owner binds the controls to the host parameters and
    the "Mono" switch to the stored mono (attachToParameters). The strip's own actions reach the
    rest of the window by walking up its parents: the editor (In Order, Mono) or the unit panel
    (the grid's playing window, the tools); each does nothing without that ancestor. Message
    thread. */
class SeqCtrlPanel : public Kerfmill_GuiBase
{
public:
    static constexpr int numSteps = 16;
    static constexpr int numSpeeds = 4;

    SeqCtrlPanel();
    ~SeqCtrlPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    /** Binds the controls to the host parameters, in this order: `seq_dir` (the direction shown
        follows at once), `groove_amt`, `seq_strt`, `seq_size`, `seq_spd`; then the "Mono"
        switch to the mono that `state`'s tree stores, which it shows from now on whatever
        replaces it (MonoSwitchAttachment). Replaces earlier bindings. */
    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    /** The open tools call-out, or null. */
    juce::CallOutBox* getToolsCallOut() const noexcept { return toolsCallOut.getComponent(); }

    /** Where the last layout put the strip's title. */
    juce::Rectangle<int> getTitleArea() const noexcept { return titleArea; }

    //==============================================================================
    // The actions of the strip's controls.

    /** Start or size changed: the grid's rows dim the steps outside the playing window. */
    void startOrSizeChanged();
    /** "In Order": step n plays slice n, as one undo step. */
    void setSlicesInOrder();
    /** "Mono" clicked: toggles the mono that plays, the sequencer's mono flag and the stored
        `monomode` together, and the switch shows the new mono. */
    void monoSwitched();
    /** Opens the step tools in a call-out box over the unit panel. */
    void openTools();

    //==============================================================================
    juce::SharedResourcePointer<ZvCLAF_NumbBoxSlider> knobLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_StartSizeMenu> comboLookAndFeel;
    // Held for the strip's lifetime, so the shared instance lives as long as the strip; this
    // edition attaches it to no control.
    juce::SharedResourcePointer<ZvCLAF_FlatButton2> flatButtonLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_ArrangerOpenButton> arrangerLookAndFeel;
    juce::SharedResourcePointer<ZvCLAF_MonoButton> monoLookAndFeel;

    juce::TextButton arrangerButton;
    juce::TextButton toolsButton;
    SeqDirButton seqDirButton;
    juce::Slider shuffleKnob, accentKnob;
    juce::ComboBox startBox, sizeBox, speedBox;
    juce::TextButton inOrderButton;
    MonoButton monoButton;
    juce::Path dividerPath;
    juce::OwnedArray<WindowSliderAttachment> sliderAttachments;
    juce::OwnedArray<WindowComboBoxAttachment> comboAttachments;

private:
    juce::Rectangle<int> dirArea, shuffleArea, accentArea, startArea, sizeArea, speedArea, titleArea, monoArea;
    /** The "In Order" slot and the tools slot. */
    juce::RectangleList<int> buttonSlots;

    void setUpBox (juce::ComboBox& box);
    void setUpKnob (juce::Slider& knob);

    juce::Component::SafePointer<juce::CallOutBox> toolsCallOut;
    // Declared after the switch it shows, so that it goes first.
    std::unique_ptr<MonoSwitchAttachment> monoAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqCtrlPanel)
};

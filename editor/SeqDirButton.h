#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "editor/WindowAttachments.h"
#include "lookandfeel/ZvCLAF_SeqDirButton.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>

/** The six direction buttons of the sequencer strip (">", "<", "><1", "><2", "R1", "R2", for the
    direction values 0..5), one of them selected.

    The buttons reach the host parameter through a hidden slider that is never shown: the owner
    attaches `seq_dir` to `hiddenSlider` and stores the attachment in `attachments`. A click sets
    the slider, whose attachment changes the parameter; a parameter change (automation, snapshot
    recall, preset, undo) moves the slider, and the button follows on the next message. Message
    thread. */
class SeqDirButton : public Kerfmill_GuiBase
{
public:
    static constexpr int numDirections = 6;
    static constexpr int radioGroup = 1000;

    SeqDirButton();
    ~SeqDirButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void updateCompColor() override {}

    /** A button switched on: the slider takes its direction (when it is a new one). */
    void buttonClicked (juce::Button*) override;
    /** The slider moved: the shown button follows on the next message. */
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;

    //==============================================================================
    // Declared before the buttons, so that it outlives them.
    ZvCLAF_SeqDirButton buttonLookAndFeel;
    std::array<juce::TextButton, numDirections> dirButtons;
    /** The direction shown, 0..5. */
    int selectedIndex = 0;
    juce::Slider hiddenSlider;
    const juce::StringArray dirNames { ">", "<", "><1", "><2", "R1", "R2" };
    std::array<juce::Rectangle<int>, numDirections> buttonAreas;
    juce::Rectangle<int> localArea;
    juce::OwnedArray<WindowSliderAttachment> attachments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqDirButton)
};

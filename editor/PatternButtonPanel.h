#pragma once

#include "core/ZvParamBase.h"
#include "editor/Kerfmill_GuiBase.h"
#include "editor/PatternButton.h"
#include "editor/WindowAttachments.h"
#include "lookandfeel/ZvCLAF_PatternButton.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>

/** The 24 pattern snapshot buttons, two joined rows of twelve, a radio group bound to the host
    parameter `ptrn_snap`: a click selects that snapshot (the processor then recalls it into the
    step parameters), and a change of the parameter from elsewhere lights the matching button
    without sending anything back. A hidden slider carries the selection to and from the
    parameter. Message thread. */
class PatternButtonPanel : public Kerfmill_GuiBase,
                           public juce::DragAndDropContainer
{
public:
    static constexpr int numButtons = 24;
    static constexpr int buttonsPerRow = 12;
    static constexpr int radioGroup = 1000;
    static constexpr float cellWidthPerWidth = 0.081f;
    static constexpr float cellHeightPerHeight = 0.5f;

    explicit PatternButtonPanel (juce::AudioProcessorValueTreeState& state);
    ~PatternButtonPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    /** The click action of button k: selects snapshot k unless it is already selected. */
    void selectSnapshot (int snapshot);

    /** Sets up a button of one of the pattern page's radio groups (the snapshot buttons and the
        chainer's section buttons, which look and behave alike): its look-and-feel, radio group,
        toggling on click, tooltip and colours. */
    static void setUpRadioButton (juce::TextButton& button, juce::LookAndFeel& look, const Kerfmill_Theme& theme,
                                  const juce::String& tooltip);

    /** Sets up the hidden slider that carries a radio group's selection. */
    static void setUpSelectionSlider (juce::Slider& slider);

    int getCurrentIndex() const noexcept { return currentIndex; }
    PatternButton& getButton (int index) { return buttons[(size_t) index]; }
    const juce::RectangleList<int>& getButtonCells() const noexcept { return buttonCells; }

private:
    /** Follows the parameter: lights the button of the slider's value, clamped to 0..23. */
    void followSnapSlider();

    juce::SharedResourcePointer<ZvCLAF_PatternButton> patternButtonLookAndFeel;
    int currentIndex = 0;
    juce::RectangleList<int> buttonCells;
    std::array<PatternButton, numButtons> buttons;
    juce::Slider snapSlider;
    juce::AudioProcessorValueTreeState& valueTreeState;
    std::unique_ptr<WindowSliderAttachment> snapAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternButtonPanel)
};

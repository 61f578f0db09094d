#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_PatternButton.h"
#include <array>

/** The chainer's four section buttons ("1 - 16" ... "49 - 64"), a radio group choosing which 16
    of the 64 chain slots the pattern panel shows. Selecting a section tells the pattern panel it
    lives in (none: only the selection changes). A hidden slider carries the selection, bound to
    nothing. Draws nothing of its own. Message thread. */
class PatternSectionButtonPanel : public Kerfmill_GuiBase
{
public:
    static constexpr int numSections = 4;
    static constexpr float cellHeightPerHeight = 0.246f;

    PatternSectionButtonPanel();
    ~PatternSectionButtonPanel() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void resize_guiBounds() override;

    /** The click action of section button k. */
    void selectSection (int section);

    /** Takes the section from the hidden slider, clamped to 0..3, and switches its button on
        without notification. */
    void applySliderSection();

    int getCurrentSection() const noexcept { return currentSection; }
    juce::TextButton& getButton (int index) { return sectionButtons[(size_t) index]; }
    juce::Slider& getSnapSlider() noexcept { return snapSlider; }

private:
    juce::SharedResourcePointer<ZvCLAF_PatternButton> patternButtonLookAndFeel;
    juce::RectangleList<int> sectionCells;
    int currentSection = 0;
    std::array<juce::TextButton, numSections> sectionButtons;
    juce::Slider snapSlider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternSectionButtonPanel)
};

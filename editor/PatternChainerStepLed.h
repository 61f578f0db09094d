#pragma once

#include "editor/Kerfmill_GuiBase.h"
#include "lookandfeel/ZvCLAF_StepLedLabel2.h"
#include <array>

/** A row of 16 cells whose marker follows the chainer's position value within one section of 16
    chain slots: a position inside the section moves the marker to its cell at once (leaving a
    short fading copy where it was when it is on screen), a position outside it (the transport
    stopped, or another section) fades the marker out. Changes are followed only while the row and
    its parents are enabled. Message thread. */
class PatternChainerStepLed : public Kerfmill_GuiBase
{
public:
    static constexpr int numCells = 16;
    static constexpr int numSections = 4;
    static constexpr float cellWidthPerWidth = 0.0625f;
    static constexpr int fadeCopyMs = 10;
    static constexpr int hideMs = 100;

    explicit PatternChainerStepLed (const juce::Value& chainPosition);
    ~PatternChainerStepLed() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;
    void resize_guiBounds() override;
    void handleAsyncUpdate() override;

    const juce::RectangleList<int>& getCells() const noexcept { return ledCells; }

    /** The chain slot the marker shows, -1 for none. */
    int ledPosition = -1;
    /** The section (0..3) whose slots the row stands for. */
    int ledSection = 0;
    juce::Label ledLabel;
    juce::ComponentAnimator ledAnimator;

private:
    /** Cell `index`, or an empty rectangle when the layout stored no such cell. */
    juce::Rectangle<int> getCell (int index) const;
    /** Leaves a quickly fading copy of the marker where it is, when it is on screen. */
    void leaveFadingCopy();

    juce::SharedResourcePointer<ZvCLAF_StepLedLabel2> ledLookAndFeel;
    juce::RectangleList<int> ledCells;
    juce::Value chainValue;
    const std::array<std::pair<int, int>, numSections> sectionRanges { { { 0, 16 }, { 16, 32 }, { 32, 48 }, { 48, 64 } } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternChainerStepLed)
};

#pragma once

#include "lookandfeel/ZvCLAF_Base.h"
#include "views/ZvStepWaveData.h"
#include <array>

/** Draws a rotary slider as a flat number box: a filled box, one centred line showing the value
    and four corner brackets. The slider's component name picks how the value reads ("Shuffle"
    gives "Shuffle 50%", "Slice" a slice name, "Shape" a step-shape icon instead of text, and so
    on); a slider with any other name shows the name itself. Colours come from the slider:
    background, text-box text (text and icon) and text-box outline (brackets).

    One process-wide instance, held through juce::SharedResourcePointer. Message thread. */
class ZvCLAF_NumbBoxSlider : public ZvCLAF_Base
{
public:
    static constexpr int numSliceTexts = 36;
    static constexpr int numDivisionTexts = 8;
    static constexpr int numShapeIcons = ZvStepWaveData::numShapes;

    static constexpr float textPointPerHeight = 0.65f;
    static constexpr float hoverDarkening = 0.1f;
    static constexpr float bracketPerHeight = 0.3f;
    static constexpr float bracketThicknessPerHeight = 0.1f;
    static constexpr float minBracketThickness = 1.0f;
    static constexpr float maxBracketThickness = 5.0f;
    static constexpr float shapeStrokeThickness = 2.5f;
    static constexpr float minHorizontalScale = 0.3f;

    /** What the box shows for a name and a value. */
    struct ValueText
    {
        juce::String text;
        /** The font's point height as a fraction of the slider's height. */
        float pointPerHeight = textPointPerHeight;
        /** The step-shape icon to draw in place of text, or -1 for text. */
        int shapeIcon = -1;
    };

    ZvCLAF_NumbBoxSlider();
    ~ZvCLAF_NumbBoxSlider() override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The text (or shape icon) shown for a slider named `name` at `value`. */
    ValueText getValueText (const juce::String& name, double value) const;

    /** The index of `value` (taken as 0..1) on a scale of 0..`last`, rounded half up. */
    static int getIndexOnScale (double value, int last);

    std::array<juce::String, numSliceTexts> sliceTexts;
    std::array<juce::String, numDivisionTexts> divisionTexts;
    juce::SharedResourcePointer<ZvStepWaveData> stepWaveData;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_NumbBoxSlider)
};

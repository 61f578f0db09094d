#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** The face shared by the step grid's slice, division and shape boxes: a dark rounded frame, a
    face with a vertical gradient of the box's ComboBox::backgroundColourId, a light top edge
    and a shadow line, then the derived class's content, and the up and down arrows in
    ComboBox::textColourId (fainter when the box is disabled). Message thread. */
class ZvCLAF_StepComboFace : public ZvCLAF_Base
{
public:
    ZvCLAF_StepComboFace() = default;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;

    /** The face as drawn last: (1, 1, width - 2, height - 2) of the box. */
    juce::Rectangle<float> faceBounds;

protected:
    /** Draws what the face shows for `box` inside `face`. */
    virtual void drawFaceContent (juce::Graphics&, juce::ComboBox& box, juce::Rectangle<float> face) = 0;

    /** The font of a face that shows an icon instead of text: a zero height hides the box's
        text label. */
    static juce::Font getIconFaceFont();

    /** Places the text label of a face that shows an icon (the label stays empty to the eye). */
    static void positionIconFaceLabel (juce::ComboBox&, juce::Label&);

    /** Where a face's icon goes: from 0.15 to 0.7 of the face's width, and its height less
        `marginOfHeight` of it above and below. */
    static juce::Rectangle<float> getIconArea (juce::Rectangle<float> face, float marginOfHeight);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_StepComboFace)
};

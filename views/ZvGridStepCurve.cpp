/*
 * Builds sixteen shape boxes listing "1" to numShapeItems through addStepComboBox with the shared
 * look and feel; no parameters are bound, and a press goes to the box under it.
 */
#include "views/ZvGridStepCurve.h"

ZvGridStepCurve::ZvGridStepCurve()
{
    juce::StringArray items;
    for (int i = 1; i <= numShapeItems; ++i)
        items.add (juce::String (i));

    for (int step = 0; step < numSteps; ++step)
        addStepComboBox (*steps.add (new ZvCustomComboBox_Wave (juce::String (step))), step, stepLaf.get(), items);

    setUpRowLabel ("shape", "Step Shape  :  sets the shape of sample playback behavior of this step");
}

ZvGridStepCurve::~ZvGridStepCurve() = default;

void ZvGridStepCurve::mouseDown (const juce::MouseEvent& e)
{
    forwardClickToComboBox (e);
}

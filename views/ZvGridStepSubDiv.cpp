/*
 * Builds sixteen division boxes sharing one eight-item list through addStepComboBox; no parameters
 * are bound, and a press goes to the box under it.
 */
#include "views/ZvGridStepSubDiv.h"

ZvGridStepSubDiv::ZvGridStepSubDiv()
{
    const juce::StringArray items { "x", "xx", "_x", "xxx", "xx_", "x_x", "_xx", "__x" };

    for (int step = 0; step < numSteps; ++step)
        addStepComboBox (*steps.add (new ZvCustomComboBox_Div (juce::String (step))), step, stepLaf.get(), items);

    setUpRowLabel ("div", "Step Division  :  sets the division of this step");
}

ZvGridStepSubDiv::~ZvGridStepSubDiv() = default;

void ZvGridStepSubDiv::mouseDown (const juce::MouseEvent& e)
{
    forwardClickToComboBox (e);
}

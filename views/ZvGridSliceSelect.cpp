/*
 * Builds the slice row's sixteen combo boxes from one shared item list and binds them to their
 * parameters by step. A press first sends every box a mouse-up, then hands the click to the box
 * under it; leaving the row sends every box a mouse-up again.
 */
#include "views/ZvGridSliceSelect.h"

namespace
{
    constexpr int numSlices = 32;
    constexpr int numNoSliceItems = 3;   // values 33 and 34 (tables this edition leaves empty) and 35

    // Gives 36 items: "1" to "32" at indices 0..31, "Random" at 32 and three placeholders at
    // 33..35, so item index k lines up with parameter value k.
    juce::StringArray makeItems()
    {
        juce::StringArray items;
        for (int i = 1; i <= numSlices; ++i)
            items.add (juce::String (i));
        items.add ("Random");
        for (int i = 0; i < numNoSliceItems; ++i)
            items.add ("------");
        return items;
    }
}

ZvGridSliceSelect::ZvGridSliceSelect()
{
    // Built once and handed to each of the sixteen boxes, so all of them list the same items in
    // the same order.
    const auto items = makeItems();

    for (int step = 0; step < numSteps; ++step)
        addStepComboBox (*steps.add (new ZvCustomComboBox_Slice (juce::String (step))), step, stepLaf.get(), items);

    setUpRowLabel ("slice", "Step Slice  :  sets the slice index of this step");
    // Sixteen boxes of text: repaint from an image unless a box changes.
    setBufferedToImage (true);
}

ZvGridSliceSelect::~ZvGridSliceSelect() = default;

void ZvGridSliceSelect::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    attachSteps (state, paramPrefix, attachments, [this] (int step) -> juce::ComboBox& { return *steps[step]; });
}

void ZvGridSliceSelect::mouseDown (const juce::MouseEvent& e)
{
    // Every box gets a mouse-up before the click is forwarded, so the new click reaches the box
    // under the pointer with no box still pressed from an earlier one.
    for (auto* box : steps)
        box->mouseUp (e);

    forwardClickToComboBox (e);
}

void ZvGridSliceSelect::mouseExit (const juce::MouseEvent& e)
{
    for (auto* box : steps)
        box->mouseUp (e);
}

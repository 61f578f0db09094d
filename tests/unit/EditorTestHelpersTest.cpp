/*
 * Checks the shared editor test helpers against plain JUCE components. A recording component logs
 * each mouse callback it receives, so the simulated right click, drag and double click can be
 * compared as one joined string. A toggle button shows that a simulated click both flips the state
 * and fires onClick once. A red component is snapshotted to check the image's scaled size, its
 * colour and the file written.
 */
#include <gtest/gtest.h>
#include "support/EditorTestHelpers.h"

namespace
{
    struct Recorder : public juce::Component
    {
        juce::StringArray events;
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
        void mouseDown (const juce::MouseEvent& e) override { events.add ("down " + juce::String (e.mods.isPopupMenu() ? "popup" : "left")); }
        void mouseDrag (const juce::MouseEvent& e) override { events.add ("drag " + juce::String (e.getDistanceFromDragStartX())); }
        void mouseUp (const juce::MouseEvent&) override { events.add ("up"); }
        void mouseDoubleClick (const juce::MouseEvent&) override { events.add ("double"); }
    };
}

TEST (EditorTestHelpers, MouseActionsReachTheComponentsHandlers)
{
    Recorder r;
    r.setSize (100, 20);
    kerfmill::test::rightClick (r, { 5.0f, 5.0f });
    // Two steps from x 10 to x 30 move 10 pixels each, so the distances from the drag start read
    // 10 and then 20.
    kerfmill::test::drag (r, { 10.0f, 5.0f }, { 30.0f, 5.0f }, 2);
    kerfmill::test::doubleClick (r, { 5.0f, 5.0f });
    EXPECT_EQ (r.events.joinIntoString (","),
               "down popup,up,down left,drag 10,drag 20,up,down left,up,down left,up,double");
}

TEST (EditorTestHelpers, ClickButtonTogglesAndNotifies)
{
    juce::ToggleButton button ("x");
    button.setClickingTogglesState (true);
    button.setSize (20, 20);
    button.setVisible (true);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    kerfmill::test::clickButton (button);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (button.getToggleState());
}

TEST (EditorTestHelpers, SnapshotIsWrittenAtTheGivenScale)
{
    Recorder r;
    r.setSize (10, 8);
    auto image = kerfmill::test::saveSnapshot (r, "helpers-red", 2.0f);
    EXPECT_EQ (image.getWidth(), 20);
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colours::red);
    EXPECT_TRUE (kerfmill::test::getSnapshotFolder().getChildFile ("helpers-red.png").existsAsFile());
}

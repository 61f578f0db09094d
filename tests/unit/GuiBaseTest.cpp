/*
 * Checks Kerfmill_GuiBase through a small Panel subclass: that panels share one theme, which
 * outlives the panel that first held it; that layout reruns only when the size changes; and how
 * makePanelKnob sets up a knob.
 */
#include <gtest/gtest.h>
#include "editor/Kerfmill_GuiBase.h"

namespace
{
    struct Panel : public Kerfmill_GuiBase
    {
        int layouts = 0;
        void resize_guiBounds() override
        {
            // layouts counts only the calls where updateGuiBoundsIfChanged reports a new size.
            if (updateGuiBoundsIfChanged())
                ++layouts;
        }
        void resized() override { resize_guiBounds(); }
        const Kerfmill_Theme* themeInstance() const { return &theme.get(); }
    };
}

TEST (GuiBase, PanelsShareOneThemeThatOutlivesTheFirstHolder)
{
    auto first = std::make_unique<Panel>();
    Panel second;
    EXPECT_EQ (first->themeInstance(), second.themeInstance());

    first.reset();
    EXPECT_EQ (second.themeInstance()->colours[0], juce::Colour (0xffe1e1d6));
    EXPECT_EQ (second.themeInstance()->colours[13], juce::Colour (0xff423f3f));
    EXPECT_EQ (second.themeInstance()->colours[37], juce::Colour (0xff585858));
}

TEST (GuiBase, LayoutRecomputesOnlyWhenTheSizeChanges)
{
    Panel panel;
    panel.setSize (100, 50);
    // setSize has already laid out once through resized(), so this call at the same size must
    // leave the count at 1.
    panel.resize_guiBounds();
    EXPECT_EQ (panel.layouts, 1);
    panel.setSize (101, 50);
    EXPECT_EQ (panel.layouts, 2);
}

TEST (GuiBase, PanelKnobIsAContinuousRotaryWithoutTextBox)
{
    Panel panel;
    juce::Slider knob;
    juce::LookAndFeel_V4 lookAndFeel;
    juce::Colour colour (0xff123456);
    panel.setBaseColor (colour);
    panel.makePanelKnob (knob, lookAndFeel, "Shuffle", "Shuffle  :  groove", false, nullptr);

    EXPECT_EQ (knob.getParentComponent(), &panel);
    EXPECT_EQ (knob.getName(), "Shuffle");
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (knob.getInterval(), 0.0);
    // The arc runs from 1.2π to 2.8π radians, a sweep of 1.6π.
    EXPECT_FLOAT_EQ (knob.getRotaryParameters().startAngleRadians, 3.7699115f);
    EXPECT_FLOAT_EQ (knob.getRotaryParameters().endAngleRadians, 8.7964592f);
    // lookAndFeel is destroyed before knob, so the knob must let go of it first.
    knob.setLookAndFeel (nullptr);
}

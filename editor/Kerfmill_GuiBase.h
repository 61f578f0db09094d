#pragma once

#include "editor/Kerfmill_Theme.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** Base of the editor's panels: a component that is also an async updater, a timer and a
    listener of sliders, buttons, combo boxes and values, with empty hooks for each, a cache of
    the bounds it was last laid out for, and the shared theme. Message thread. */
class Kerfmill_GuiBase : public juce::Component,
                         public juce::AsyncUpdater,
                         public juce::Timer,
                         public juce::Slider::Listener,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Value::Listener
{
public:
    Kerfmill_GuiBase();
    ~Kerfmill_GuiBase() override;

    void timerCallback() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}
    virtual void setBaseColor (juce::Colour&) { updateCompColor(); }
    virtual void updateCompColor() {}
    /** Recomputes the panel's child rectangles when its size changed since the last layout. */
    virtual void resize_guiBounds() {}
    void handleAsyncUpdate() override {}
    virtual void makePanelKnob (juce::Slider& slider, juce::LookAndFeel_V4& knobLookAndFeel, juce::String name,
                                juce::String tooltip, bool flag, juce::Component* component);

protected:
    /** True, after storing the new bounds, when the panel's size differs from the last layout. */
    bool updateGuiBoundsIfChanged();

    juce::Rectangle<int> guiBounds;
    juce::Rectangle<float> guiBoundsFloat;
    juce::SharedResourcePointer<Kerfmill_Theme> theme;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kerfmill_GuiBase)
};

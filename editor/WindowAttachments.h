#pragma once

#include "editor/ParameterFollower.h"
#include <juce_audio_processors/juce_audio_processors.h>

/** The one way a control of the window binds a host parameter: sliders, combo boxes and toggle
    buttons alike, wherever they sit (output panel, sequencer strip, snapshot buttons, step grid).

    - The control follows the parameter (host automation, snapshot recall, loads, undo) without
      sending anything back; from another thread it follows within ParameterFollower's interval.
    - Every edit of the control is the window's own (ZvValueTreeHandler::runWindowEditOf): the
      host hears the gesture's begin, its values and its end, in that order, once the framework's
      callback has returned (HostListenerGate), and its own changes of the parameter meanwhile
      pass at once and come back as no edit.
    - A press the user holds (a drag, a sweep over a grid row) is one gesture from its first
      change, or from the press, to the release, and one step of the undo history
      (StateUndoManager::pressBegan); a single action (a click, a choice, a wheel turn, a key, a
      double click) is one complete gesture around its change, which the history groups with the
      edits around it by time, and with the press of the same control just before it (a double
      click's reset joins the step of its first click). An edit that changes nothing tells the
      host nothing.

    getBoundParameterId tells which parameter a control is bound to, for whatever walks the
    window. Message thread. */
class WindowAttachment
{
public:
    /** When the host hears the gesture of a held press begin. */
    enum class GestureOpens
    {
        atPress,       // like a knob: the touch itself is news (a host recording in touch mode holds the value)
        atFirstChange  // like a painted grid step: a step the press passes without changing is untouched
    };

    /** How long an edit lasts. */
    enum class Edit
    {
        held,   // a press the user holds, until its release
        action  // one action, complete when it returns
    };

    virtual ~WindowAttachment();

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

    /** The id of the parameter an attachment of this family binds `control` to, or an empty
        text when none does. */
    static juce::String getBoundParameterId (const juce::Component& control);

    /** An edit begins: the control's changes until the matching endEdit are one gesture. Edits
        begun while one is open are part of it. */
    void beginEdit (Edit kind);
    void endEdit();

protected:
    WindowAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                      juce::Component& control, GestureOpens opens);

    /** Call at the end of the derived constructor, once the control is set up: the control
        shows the parameter's value. */
    void showParameter();

    /** The user changed the control to `plainValue`: part of the edit that is open, or one
        complete action of its own. */
    void edit (float plainValue);

private:
    /** Brings the control to the parameter's plain value. */
    virtual void follow (float plainValue) = 0;
    void followParameter (float plainValue);

    void openGesture();
    void closeGesture();
    /** Runs `windowEdit` as the window's own. */
    void asWindow (const std::function<void()>& windowEdit);

    juce::AudioProcessorValueTreeState& state;
    juce::RangedAudioParameter& parameter;
    juce::Component& control;
    const GestureOpens opens;
    // Reaches the parameter (gestures and values, without the framework's undo boundaries: the
    // history's steps are StateUndoManager's) and calls followParameter, on the message thread;
    // automation on the audio thread reaches it without a lock or an allocation.
    ParameterFollower attachment;

    // Set while the control is brought to the parameter's value: its change is no edit.
    bool following = false;
    int editDepth = 0;
    bool editHeld = false;
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowAttachment)
};

//==============================================================================
/** A slider: the parameter's range, snapping, texts and default (double click). A press on it is
    a held edit; its wheel, keys, text entry and double clicks are actions. */
class WindowSliderAttachment : public WindowAttachment,
                               private juce::Slider::Listener
{
public:
    WindowSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider,
                            GestureOpens opens = GestureOpens::atPress);
    ~WindowSliderAttachment() override;

private:
    void follow (float plainValue) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowSliderAttachment)
};

//==============================================================================
/** A combo box: item k of n stands for k / (n - 1) of the parameter's range. Each choice is an
    action. */
class WindowComboBoxAttachment : public WindowAttachment,
                                 private juce::ComboBox::Listener
{
public:
    WindowComboBoxAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                              juce::ComboBox& box, GestureOpens opens = GestureOpens::atPress);
    ~WindowComboBoxAttachment() override;

private:
    void follow (float plainValue) override;
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowComboBoxAttachment)
};

//==============================================================================
/** A toggle button, bound to a 0..1 switch: on from the plain value 0.5 up, and a click sets 1
    (on) or 0 (off). Each click is an action, unless an edit its owner began is open (a painted
    grid row holds its steps until the release). */
class WindowButtonAttachment : public WindowAttachment,
                               private juce::Button::Listener
{
public:
    WindowButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                            juce::Button& button, GestureOpens opens = GestureOpens::atPress);
    ~WindowButtonAttachment() override;

private:
    void follow (float plainValue) override;
    void buttonClicked (juce::Button*) override;

    juce::Button& button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowButtonAttachment)
};

/*
 * Binds sliders, combo boxes and buttons to parameters through a shared base that counts nested
 * edits, opens the host gesture once per edit and closes it at the outermost end. Each derived
 * attachment converts between its control and the parameter's plain value in follow and in its
 * listener callback, which calls edit. Values arriving from the parameter pass through
 * followParameter, whose flag makes edit ignore the control's resulting notifications. Every
 * gesture call and value write runs through asWindow.
 */
#include "editor/WindowAttachments.h"
#include "core/StateUndoManager.h"
#include "core/ZvParamBase.h"

namespace
{
    /** A toggle button is on from this plain value of its 0..1 switch up. */
    constexpr float buttonOnFrom = 0.5f;

    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr); // the window binds only ids of the parameter layout
        return *parameter;
    }

    /** The property of a bound control that names its parameter, so that a walk of the window
        can tell how a control is bound. */
    const juce::Identifier boundParameterProperty { "windowAttachmentParameter" };

    /** The parameter's range in a slider's terms: its own conversions and snapping, so the
        slider stops only where the parameter does. */
    juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
    {
        using Range = juce::NormalisableRange<float>;
        // Copies the parameter's range once; each call sets its ends to the slider's, so the
        // parameter's own conversion and snapping run over whatever ends the slider passes.
        auto within = [range = parameter.getNormalisableRange()] (double start, double end) mutable -> Range&
        {
            range.start = (float) start;
            range.end = (float) end;
            return range;
        };

        const auto& range = parameter.getNormalisableRange();
        juce::NormalisableRange<double> sliderRange {
            (double) range.start, (double) range.end,
            [within] (double s, double e, double v) mutable { return (double) within (s, e).convertFrom0to1 ((float) v); },
            [within] (double s, double e, double v) mutable { return (double) within (s, e).convertTo0to1 ((float) v); },
            [within] (double s, double e, double v) mutable { return (double) within (s, e).snapToLegalValue ((float) v); }
        };
        // Copied over so the slider's range carries the same step and skew as the parameter's.
        sliderRange.interval = range.interval;
        sliderRange.skew = range.skew;
        sliderRange.symmetricSkew = range.symmetricSkew;
        return sliderRange;
    }
}

//==============================================================================
WindowAttachment::WindowAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                    juce::Component& controlToBind, GestureOpens gestureOpens)
    : state (s),
      parameter (parameterOf (s, parameterId)),
      control (controlToBind),
      opens (gestureOpens),
      attachment (parameter, [this] (float value) { followParameter (value); })
{
    JUCE_ASSERT_MESSAGE_THREAD
    control.getProperties().set (boundParameterProperty, parameter.getParameterID());
}

WindowAttachment::~WindowAttachment()
{
    control.getProperties().remove (boundParameterProperty);

    // The window closes during an edit (its host closes it while the mouse is held): the host
    // hears the gesture end, and the undo history's step ends.
    if (editDepth > 0)
    {
        // Forces a single pending level, so the next endEdit is the outermost: with two nested
        // edits open, depth drops from 1 to 0, the gesture closes and a held press ends.
        editDepth = 1;
        endEdit();
    }
}

juce::String WindowAttachment::getBoundParameterId (const juce::Component& c)
{
    // A control without the property gives an empty var, hence an empty text.
    return c.getProperties()[boundParameterProperty].toString();
}

void WindowAttachment::showParameter()
{
    attachment.sendInitialUpdate();
}

void WindowAttachment::followParameter (float plainValue)
{
    // Restored on return, so edit ignores only the synchronous notifications that follow causes.
    const juce::ScopedValueSetter<bool> settingControl (following, true);
    follow (plainValue);
}

//==============================================================================
void WindowAttachment::beginEdit (Edit kind)
{
    // Only the outermost begin acts; nested begins just raise the depth.
    if (editDepth++ > 0)
        return;

    editHeld = kind == Edit::held;
    // When the state's undo manager is not a StateUndoManager, the history is skipped, but
    // gestures still reach the host.
    auto* history = dynamic_cast<StateUndoManager*> (state.undoManager);

    if (! editHeld)
    {
        if (history != nullptr)
            history->actionBegan (&control);
        // An action opens no gesture here: edit opens it on its first real change.
        return;
    }

    if (history != nullptr)
        history->pressBegan (&control);

    // With atFirstChange the gesture waits for edit's openGesture, so a press that changes nothing
    // stays silent.
    if (opens == GestureOpens::atPress)
        openGesture();
}

void WindowAttachment::endEdit()
{
    // A control bound in the middle of its drag reports an end it never began here.
    if (editDepth == 0 || --editDepth > 0)
        return;

    // Does nothing if no change ever opened the gesture.
    closeGesture();

    // Resets the held flag; only a held edit ends a press in the history.
    if (std::exchange (editHeld, false))
        if (auto* history = dynamic_cast<StateUndoManager*> (state.undoManager))
            history->pressEnded();
}

void WindowAttachment::edit (float plainValue)
{
    if (following || parameter.getValue() == parameter.convertTo0to1 (plainValue))
        return;

    // A lone change wraps itself in an action: beginEdit makes the depth 1, the recursive call
    // then takes the path below, and endEdit brings the depth to 0 and closes the gesture, so the
    // host hears begin, value, end.
    if (editDepth == 0)
    {
        beginEdit (Edit::action);
        edit (plainValue);
        endEdit();
        return;
    }

    openGesture();
    asWindow ([this, plainValue] { attachment.setValueAsPartOfGesture (plainValue); });
}

void WindowAttachment::openGesture()
{
    // Opens at most once per edit, however many changes follow.
    if (std::exchange (gestureOpen, true))
        return;

    asWindow ([this] { attachment.beginGesture(); });
}

void WindowAttachment::closeGesture()
{
    if (! std::exchange (gestureOpen, false))
        return;

    asWindow ([this] { attachment.endGesture(); });
}

void WindowAttachment::asWindow (const std::function<void()>& windowEdit)
{
    ZvValueTreeHandler::runWindowEditOf (state, windowEdit);
}

//==============================================================================
WindowSliderAttachment::WindowSliderAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                                juce::Slider& sliderToUse, GestureOpens gestureOpens)
    : WindowAttachment (s, parameterId, sliderToUse, gestureOpens),
      slider (sliderToUse)
{
    auto& p = getParameter();
    // Text goes through the parameter's normalised form: typed text becomes a normalised value,
    // then the plain value the slider holds.
    slider.valueFromTextFunction = [&p] (const juce::String& text) { return (double) p.convertFrom0to1 (p.getValueForText (text)); };
    slider.textFromValueFunction = [&p] (double value) { return p.getText (p.convertTo0to1 ((float) value), 0); };
    // The double-click target is the default converted to a plain value, matching the slider's
    // plain range.
    slider.setDoubleClickReturnValue (true, p.convertFrom0to1 (p.getDefaultValue()));
    // Set before showParameter, so the value shown is held within the parameter's range rather
    // than the slider's previous one.
    slider.setNormalisableRange (sliderRangeOf (p));

    showParameter();
    slider.valueChanged();
    // Added last, so the setup above reaches no edit from this attachment.
    slider.addListener (this);
}

WindowSliderAttachment::~WindowSliderAttachment()
{
    slider.removeListener (this);
}

void WindowSliderAttachment::follow (float plainValue)
{
    // Synchronous, so the listener runs while following is still set.
    slider.setValue (plainValue, juce::sendNotificationSync);
}

void WindowSliderAttachment::sliderValueChanged (juce::Slider*)
{
    edit ((float) slider.getValue());
}

void WindowSliderAttachment::sliderDragStarted (juce::Slider*)
{
    // The slider names the thumb its press holds; its wheel, text box and double click report a
    // drag of no thumb around their one change.
    beginEdit (slider.getThumbBeingDragged() >= 0 ? Edit::held : Edit::action);
}

void WindowSliderAttachment::sliderDragEnded (juce::Slider*)
{
    endEdit();
}

//==============================================================================
WindowComboBoxAttachment::WindowComboBoxAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                                    juce::ComboBox& boxToUse, GestureOpens gestureOpens)
    : WindowAttachment (s, parameterId, boxToUse, gestureOpens),
      box (boxToUse)
{
    showParameter();
    box.addListener (this);
}

WindowComboBoxAttachment::~WindowComboBoxAttachment()
{
    box.removeListener (this);
}

void WindowComboBoxAttachment::follow (float plainValue)
{
    // With 4 items and a normalised 0.7, 0.7 × 3 = 2.1, which rounds to item 2.
    const auto index = juce::roundToInt (getParameter().convertTo0to1 (plainValue) * (float) (box.getNumItems() - 1));
    // Skipping an unchanged index spares the box a needless notification.
    if (index != box.getSelectedItemIndex())
        box.setSelectedItemIndex (index, juce::sendNotificationSync);
}

void WindowComboBoxAttachment::comboBoxChanged (juce::ComboBox*)
{
    const auto numItems = box.getNumItems();
    // Item 2 of 4 maps to 2/3 of the range; a box with fewer than two items maps to the range's
    // start.
    const auto normalised = numItems > 1 ? (float) box.getSelectedItemIndex() / (float) (numItems - 1) : 0.0f;
    edit (getParameter().convertFrom0to1 (normalised));
}

//==============================================================================
WindowButtonAttachment::WindowButtonAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                                juce::Button& buttonToUse, GestureOpens gestureOpens)
    : WindowAttachment (s, parameterId, buttonToUse, gestureOpens),
      button (buttonToUse)
{
    // follow() reads, and buttonClicked() writes, the plain values of a 0..1 switch.
    jassert (getParameter().getNormalisableRange().start == 0.0f && getParameter().getNormalisableRange().end == 1.0f);

    showParameter();
    button.addListener (this);
}

WindowButtonAttachment::~WindowButtonAttachment()
{
    button.removeListener (this);
}

void WindowButtonAttachment::follow (float plainValue)
{
    // A plain value of exactly 0.5 counts as on.
    button.setToggleState (plainValue >= buttonOnFrom, juce::sendNotificationSync);
}

void WindowButtonAttachment::buttonClicked (juce::Button*)
{
    edit (button.getToggleState() ? 1.0f : 0.0f);
}

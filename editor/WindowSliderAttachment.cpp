/*
 * Binds a slider to a host parameter. The constructor gives the slider the parameter's range, text
 * conversions and double-click default. A ParameterAttachment then drives followParameter whenever
 * the parameter changes. The slider's listener callbacks send value changes as parts of a gesture,
 * and drag start and end as that gesture's bounds, each inside runWindowEditOf. The
 * followingParameter flag keeps the slider's own notifications from being sent back while it
 * follows.
 */
#include "editor/WindowSliderAttachment.h"
#include "core/ZvParamBase.h"

namespace
{
    juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        auto* parameter = state.getParameter (id);
        jassert (parameter != nullptr); // the window binds only ids of the parameter layout
        return *parameter;
    }

    /** The parameter's range in the slider's terms: its own conversions and snapping, so the
        slider stops only where the parameter does. */
    juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
    {
        using Range = juce::NormalisableRange<float>;
        // Each conversion call works on its own copy of the parameter's range with the start and
        // end the slider passes swapped in, so the parameter's own mapping and snapping apply to
        // whatever bounds the slider asks about.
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
        // Interval, skew and symmetric skew are copied so the slider's range reports the same
        // values as the parameter's.
        sliderRange.interval = range.interval;
        sliderRange.skew = range.skew;
        sliderRange.symmetricSkew = range.symmetricSkew;
        return sliderRange;
    }
}

WindowSliderAttachment::WindowSliderAttachment (juce::AudioProcessorValueTreeState& s, const juce::String& parameterId,
                                                juce::Slider& sliderToUse)
    : state (s),
      slider (sliderToUse),
      attachment (parameterOf (s, parameterId), [this] (float value) { followParameter (value); }, s.undoManager)
{
    auto& parameter = parameterOf (s, parameterId);
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    {
        // The text is parsed to the parameter's normalised value, then mapped back to the plain
        // value the slider holds.
        return (double) parameter.convertFrom0to1 (parameter.getValueForText (text));
    };
    slider.textFromValueFunction = [&parameter] (double value) { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (parameter));

    // The first update comes before addListener, so it is not sent back to the parameter as an
    // edit.
    attachment.sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

WindowSliderAttachment::~WindowSliderAttachment()
{
    slider.removeListener (this);
}

void WindowSliderAttachment::followParameter (float plainValue)
{
    const juce::ScopedValueSetter<bool> following (followingParameter, true);
    slider.setValue (plainValue, juce::sendNotificationSync);
}

void WindowSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (followingParameter)
        return;

    ZvValueTreeHandler::runWindowEditOf (state, [this] { attachment.setValueAsPartOfGesture ((float) slider.getValue()); });
}

void WindowSliderAttachment::sliderDragStarted (juce::Slider*)
{
    ZvValueTreeHandler::runWindowEditOf (state, [this] { attachment.beginGesture(); });
}

void WindowSliderAttachment::sliderDragEnded (juce::Slider*)
{
    ZvValueTreeHandler::runWindowEditOf (state, [this] { attachment.endGesture(); });
}

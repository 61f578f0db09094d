#include "core/ZvParamBase.h"

ZvValueTreeHandler::ZvValueTreeHandler()
{
    paramProfile.makeMyParamProfiles();
}

ZvValueTreeHandler::~ZvValueTreeHandler() = default;

juce::RangedAudioParameter* ZvValueTreeHandler::getParameterByIndex (int index)
{
    if (parameterState == nullptr || ! juce::isPositiveAndBelow (index, stateParamIds.size()))
        return nullptr;

    return parameterState->getParameter (stateParamIds[index]);
}

namespace
{
    float normalisedFor (const juce::RangedAudioParameter& param, float plainValue)
    {
        const auto& range = param.getNormalisableRange();
        return juce::jlimit (0.0f, 1.0f, (plainValue - range.start) / (range.end - range.start));
    }
}

void ZvValueTreeHandler::setValueToValueTree (int index, float plainValue)
{
    auto* param = getParameterByIndex (index);

    // NaN is no value: it would reach the host and every control bound to the parameter.
    if (param == nullptr || std::isnan (plainValue))
        return;

    // setValueNotifyingHost sets the value (the parameter state calls its listeners when it
    // changed, snapping stepped parameters) and then tells the host. No gesture is sent.
    const auto set = [param, plainValue] { param->setValueNotifyingHost (normalisedFor (*param, plainValue)); };

    // A snapshot selection brings the snapshot's values into the other parameters: one change,
    // so no save holds the selection without them. Any other value is one value, which a save
    // holds or not, and which lands on top of a load a host set (its snapshot write is newer
    // than the loaded trees).
    if (index == ParamIndex::patternSnap)
    {
        changeState (set);
        return;
    }

    // The framework tells the host inside its callback, under the parameter's listener lock:
    // the host hears of it once that is released.
    const ScopedHostReportsHold held (*this);
    set();
}

float ZvValueTreeHandler::plainValueAfterSetting (const juce::RangedAudioParameter& parameter, float plainValue)
{
    // The framework's parameter keeps its value snapped, and its raw value (what a save reads)
    // is the plain value of its normalised value.
    const auto normalised = std::isnan (plainValue) ? parameter.getValue() : parameter.convertTo0to1 (parameter.convertFrom0to1 (normalisedFor (parameter, plainValue)));
    return parameter.convertFrom0to1 (normalised);
}

void ZvValueTreeHandler::changeStateOf (juce::AudioProcessorValueTreeState& state, const std::function<void()>& change)
{
    if (auto* handler = dynamic_cast<ZvValueTreeHandler*> (&state.processor))
        handler->changeState (change);
    else
        change();
}

void ZvValueTreeHandler::runWindowEditOf (juce::AudioProcessorValueTreeState& state, const std::function<void()>& edit)
{
    if (auto* handler = dynamic_cast<ZvValueTreeHandler*> (&state.processor))
        handler->runWindowEdit (edit);
    else
        edit();
}

bool ZvValueTreeHandler::setValueQuietly (int index, float plainValue)
{
    auto* param = getParameterByIndex (index);
    if (param == nullptr || std::isnan (plainValue))
        return false;

    // The parameter state's own parameters tell the state of a setValue (it calls its listeners
    // when the value changed, snapping stepped parameters); the host and the parameter's other
    // listeners hear only of setValueNotifyingHost or reportValueToHost.
    const auto before = param->getValue();
    param->setValue (normalisedFor (*param, plainValue));
    return param->getValue() != before;
}

void ZvValueTreeHandler::reportValueToHost (int index)
{
    // The parameter state hears the value it already holds and stays silent; the window's
    // controls and the host (through the processor's listeners) take it.
    if (auto* param = getParameterByIndex (index))
        param->sendValueChangedMessageToListeners (param->getValue());
}

void ZvValueTreeHandler::getRawValueFromValueTree (float& result, int index)
{
    auto* param = getParameterByIndex (index);
    result = param != nullptr ? juce::jlimit (0.0f, 1.0f, param->getValue()) : 0.0f;
}

//==============================================================================
ZvParamBase::ZvParamBase()
    : sampleDisplayName (noSampleName),
      rndGenA (juce::Time::currentTimeMillis()),
      rndGenB (juce::Time::currentTimeMillis())
{
    rndTargetNames = juce::StringArray (rndTargetIds, numToolRows);
    rndTargetNames.add (rndRangeId);
    rotTargetNames = juce::StringArray (rotTargetIds, numToolRows);
    rndGenA.setSeed (juce::Time::currentTimeMillis());
}

ZvParamBase::~ZvParamBase() = default;

juce::AudioProcessorValueTreeState::ParameterLayout ZvParamBase::makeParameterLayout() const
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < ParamIndex::numParams; ++i)
    {
        const auto& id = paramProfile.paramIds[i];
        const auto& name = paramProfile.paramNames[i];

        auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                              .withLabel (name)
                              .withMeta (paramProfile.metaParamIndices.contains (i))
                              .withAutomatable (true)
                              .withDiscrete (false)
                              .withBoolean (false)
                              .withCategory (juce::AudioProcessorParameter::genericParameter);

        layout.add (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { id, 1 }, name, paramProfile.paramRanges[(size_t) i],
            paramProfile.paramDefaults[(size_t) i], attributes));
    }

    return layout;
}

juce::ValueTree ZvParamBase::makeStepCtrlTree() const
{
    juce::ValueTree stepCtrl (stepCtrlType);
    for (int row = 0; row < numToolRows; ++row)
        stepCtrl.setProperty (rndTargetNames[row], 0.0, nullptr);
    stepCtrl.setProperty (rndTargetNames[numToolRows], 1.0, nullptr);
    for (const auto& name : rotTargetNames)
        stepCtrl.setProperty (name, 0.0, nullptr);
    return stepCtrl;
}

juce::ValueTree ZvParamBase::makeUiStateTree()
{
    juce::ValueTree uiState (uiStateType);
    uiState.setProperty (tabPanelId, 0.0, nullptr);
    uiState.setProperty (footerPanelId, 0.0, nullptr);
    uiState.setProperty (monoModeId, 1.0, nullptr);
    return uiState;
}

void ZvParamBase::makeMyParamState (juce::AudioProcessor& processor)
{
    // The parameter state starts its flush timer as it is built, and the message thread may run
    // it while this runs on a host's thread: the timer walks the parameter table and writes into
    // the state tree. So every parameter object is made before the state, which takes them all
    // in its constructor right after starting the timer (whose first turn comes a tenth of a
    // second later: only a thread stalled that long inside the framework's constructor meets
    // it), and makes its tree (one child per parameter, in its own order) under the lock its
    // flush takes.
    parameterState = std::make_unique<juce::AudioProcessorValueTreeState> (processor, &undoManager,
                                                                          juce::Identifier (stateTreeType),
                                                                          makeParameterLayout());
    auto& state = *parameterState;

    // The tools' and the window's children go before the parameters' children. They are added
    // to a copy, which replaces the state's tree in one step under that same lock, so no write
    // here meets a flush. (The replacement clears the undo history, empty as yet.)
    auto tree = state.copyState();
    tree.setProperty (fxOrderId, "TB:1 2 3 4 5 6 7", nullptr);
    tree.addChild (makeStepCtrlTree(), 0, nullptr);
    tree.addChild (makeUiStateTree(), 1, nullptr);
    state.replaceState (tree);

    stateParamIds.clear();

    for (int i = 0; i < ParamIndex::numParams; ++i)
    {
        const auto& id = paramProfile.paramIds[i];
        state.addParameterListener (id, this);
        stateParamIds.add (id);

        // Engine and output stage start from every default; paramsReady is still false, so
        // this causes no snapshot recall and no timer.
        parameterChanged (id, paramProfile.paramDefaults[(size_t) i]);
    }
}

void ZvParamBase::updateActiveTargetList (bool forRandomise)
{
    const auto stepCtrl = parameterState != nullptr ? parameterState->state.getChildWithName (stepCtrlType)
                                                    : juce::ValueTree();
    const auto& names = forRandomise ? rndTargetNames : rotTargetNames;

    for (int row = 0; row < numToolRows; ++row)
    {
        const auto value = stepCtrl.isValid() ? stepCtrl.getProperty (names[row]).toString().getDoubleValue() : 0.0;
        activeTargets[row] = value > 0.0;
    }
}

#include "editor/MonoSwitchAttachment.h"
#include "core/ZvParamBase.h"

MonoSwitchAttachment::MonoSwitchAttachment (juce::Button& button, juce::ValueTree& tree)
    : monoSwitch (button),
      stateTree (tree),
      uiStateType (ZvParamBase::uiStateType),
      monoModeProperty (ZvParamBase::monoModeId)
{
    stateTree.addListener (this);
    showStoredMono();
}

MonoSwitchAttachment::~MonoSwitchAttachment()
{
    stateTree.removeListener (this);
}

bool MonoSwitchAttachment::isMonoOn (const juce::ValueTree& tree)
{
    const auto stored = tree.getChildWithName (ZvParamBase::uiStateType).getProperty (ZvParamBase::monoModeId);
    return stored.toString().getDoubleValue() > 0.0;
}

void MonoSwitchAttachment::showStoredMono()
{
    monoSwitch.setToggleState (isMonoOn (stateTree), juce::dontSendNotification);
}

void MonoSwitchAttachment::storedMonoMayHaveChanged()
{
    // The state tree changes on the message thread only: a state a host's thread loads reaches
    // it when the message thread takes the load.
    JUCE_ASSERT_MESSAGE_THREAD
    showStoredMono();
}

bool MonoSwitchAttachment::isStoredMonoTree (const juce::ValueTree& tree) const
{
    return tree.hasType (uiStateType) && tree.getParent() == stateTree;
}

void MonoSwitchAttachment::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Every recorded parameter value passes here too: only the stored mono matters.
    if (property == monoModeProperty && isStoredMonoTree (tree))
        storedMonoMayHaveChanged();
}

void MonoSwitchAttachment::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent == stateTree && child.hasType (uiStateType))
        storedMonoMayHaveChanged();
}

void MonoSwitchAttachment::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent == stateTree && child.hasType (uiStateType))
        storedMonoMayHaveChanged();
}

void MonoSwitchAttachment::valueTreeRedirected (juce::ValueTree&)
{
    storedMonoMayHaveChanged();
}


#pragma once

#include "core/ChangeDoor.h"
#include "core/HostReportsHold.h"
#include "core/Kerfmill_ParamProfile.h"
#include "core/StateUndoManager.h"
#include "engine/SnapshotParams.h"
#include "engine/Kerfmill_MainEngine.h"

/** Owns the parameter state with its undo manager, the parameter table and the sound engine,
    and gives index-based access to the host parameters. */
class ZvValueTreeHandler
{
public:
    ZvValueTreeHandler();
    virtual ~ZvValueTreeHandler();

    virtual juce::AudioProcessorValueTreeState& getValueTreeState() = 0;

    /** Sets host parameter `index` (0..90) to a plain value, brought into the parameter's
        range, and notifies the parameter state's listeners and the host (within a change, the
        host once it is complete). One value needs no change of its own: a save holds it or
        not, and it applies on top of a load a host set. A snapshot selection is one change
        (changeState), as it recalls the snapshot's values. NaN changes nothing. Message thread. */
    void setValueToValueTree (int index, float plainValue);

    /** Message thread: while true, what the host would hear of parameter changes made on the
        message thread waits, and it hears of them when the hold ends, once no lock of the
        framework's is held. The owner keeps the host's listeners; here nothing waits. */
    virtual void holdHostReports (bool /*shouldHold*/) {}

    /** Message thread: runs `change` as one step of the state, through the door the owner set
        (stateDoor): a load a host set is taken first, and no save holds part of the change.
        Changes made inside it are part of it. Without a door it just runs. */
    void changeState (const std::function<void()>& change) { passThrough (stateDoor, change); }

    /** Message thread: changeState of the processor that owns `state` when it is one of these,
        otherwise runs `change` as it is. For controls that know only the parameter state. */
    static void changeStateOf (juce::AudioProcessorValueTreeState& state, const std::function<void()>& change);

    /** Message thread: runs `edit`, an edit one of the window's controls makes to host
        parameters (its gesture and values), marked as the window's own: the host hears of it
        once the framework's callback has returned. Without an owner that keeps the host's
        listeners it just runs. */
    virtual void runWindowEdit (const std::function<void()>& edit) { edit(); }

    /** Message thread: runWindowEdit of the processor that owns `state` when it is one of these,
        otherwise runs `edit` as it is. For the window's attachments. */
    static void runWindowEditOf (juce::AudioProcessorValueTreeState& state, const std::function<void()>& edit);

    /** Sets host parameter `index` to a plain value as setValueToValueTree does, and the
        parameter state's listeners hear of it on the calling thread, but neither the host nor
        the parameter's other listeners (the window's controls) do: reportValueToHost tells them
        afterwards. Returns true when the value changed. Any thread but the audio thread.

        Why: a state load changes the plug-in's data under a lock that host calls take, and
        telling the host calls into it, where it may take a lock of its own that one of its
        threads holds while it waits for ours. */
    bool setValueQuietly (int index, float plainValue);

    /** Tells the host and the parameter's listeners the current value of host parameter
        `index`, after setValueQuietly. The parameter state's listeners do not hear of it again. */
    void reportValueToHost (int index);

    /** The plain value `parameter` holds after setValueToValueTree sets it to `plainValue`
        (brought into range and snapped), as its raw value reads. NaN leaves it as it is. Any
        thread. */
    static float plainValueAfterSetting (const juce::RangedAudioParameter& parameter, float plainValue);

    /** Stores the parameter's current value, normalised to 0..1, in `result`. Reads the live
        parameter rather than the state tree, whose copy lags behind by the framework's flush. */
    void getRawValueFromValueTree (float& result, int index);

    juce::RangedAudioParameter* getParameterByIndex (int index);

    // Declared in this order so that the engine is destroyed last.
    std::unique_ptr<Kerfmill_MainEngine> engine;
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterState;
    StateUndoManager undoManager;
    Kerfmill_ParamProfile paramProfile;
    // The way into the state for the message thread's changes (see changeState); set by the
    // owner once it publishes its state, cleared before it goes.
    ChangeDoor stateDoor;
    // Written once on the message thread during construction; read by parameterChanged on any thread.
    std::atomic<bool> paramsReady { false };
    juce::StringArray stateParamIds;
    juce::CriticalSection paramLock;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvValueTreeHandler)
};

//==============================================================================
/** Adds the parameter listener, the processor's timers and the step tools' row tables. */
class ZvParamBase : public ZvValueTreeHandler,
                    public juce::MultiTimer,
                    public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int numToolRows = 10;

    ZvParamBase();
    ~ZvParamBase() override;

    juce::AudioProcessorValueTreeState& getValueTreeState() override { return *parameterState; }
    void timerCallback (int) override {}
    void parameterChanged (const juce::String& id, float plainValue) override = 0;

    /** Builds the parameter state of `processor` with the 91 host parameters and the state
        tree, then listens to every parameter and announces each default to parameterChanged.
        Called once by the processor's constructor, on whichever thread builds it. */
    void makeMyParamState (juce::AudioProcessor& processor);

    /** Fills activeTargets from the randomise (true) or rotate (false) row switches. */
    void updateActiveTargetList (bool forRandomise);

    juce::SharedResourcePointer<SnapshotParams> snapshotParams;
    /** What sampleDisplayName shows while no sample plays. */
    static constexpr const char* noSampleName = "--------";
    juce::Value sampleDisplayName;
    // Set on the message thread by the output panel, read during state loads (message thread).
    std::atomic<bool> isOutputLocked { false };
    juce::Random rndGenA, rndGenB;
    bool stepLockFlags[ParamIndex::numSteps] {};
    bool activeTargets[numToolRows] {};
    juce::StringArray rndTargetNames;
    int rowFirstParamIndex[numToolRows] { 0, 16, 90, 90, 32, 90, 90, 90, 90, 48 };
    juce::StringArray rotTargetNames;
    int rowFirstParamIndexWithLock[numToolRows + 1] { 0, 16, 90, 90, 32, 90, 90, 90, 90, 48, 64 };

    /** Names in the state tree and so in every stored state and preset: never rename them. The
        tree's type and its one property of its own. */
    static constexpr const char* stateTreeType = "KERFMILL";
    static constexpr const char* fxOrderId = "fxorder";

    /** The step tools' child: the randomise and rotate switches by tool row, and the randomise amount. */
    static constexpr const char* stepCtrlType = "stepctrl";
    static constexpr const char* rndTargetIds[numToolRows] = { "rndtarget_slice", "rndtarget_onoff", "rndtarget_div",
                                                               "rndtarget_shape", "rndtarget_rev", "rndtarget_pitch",
                                                               "rndtarget_prob", "rndtarget_atk", "rndtarget_gate",
                                                               "rndtarget_lev" };
    static constexpr const char* rndRangeId = "rndrange";
    static constexpr const char* rotTargetIds[numToolRows] = { "rot_slice", "rot_onoff", "rot_div", "rot_shape", "rot_rev",
                                                               "rot_pitch", "rot_prob", "rot_atk", "rot_gate", "rot_lev" };

    /** The editor's child: the selected tab, the footer page and the sequencer's mono switch. */
    static constexpr const char* uiStateType = "uistate";
    static constexpr const char* tabPanelId = "tab_panel";
    static constexpr const char* footerPanelId = "footer_panel";
    static constexpr const char* monoModeId = "monomode";

private:
    /** The 91 host parameters, in index order. */
    juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout() const;
    /** The step tools' child and the window's child of the state tree, as a new processor has them. */
    juce::ValueTree makeStepCtrlTree() const;
    static juce::ValueTree makeUiStateTree();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvParamBase)
};

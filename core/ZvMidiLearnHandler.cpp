/*
 * Builds the list of parameter ids that can be MIDI-learned and shows a right-click menu for a
 * component whose id, or whose parent's id, is in that list. prepare fills learnableIds from fixed
 * stems and 1-based numbered suffixes. handleRightClick reads assignedIds to show the assigned
 * controller, and ignores whichever item is chosen. timerCallback clears learnArmed once and stops
 * the timer.
 */
#include "core/ZvMidiLearnHandler.h"

namespace
{
    // Counts for the numbered ids below; each numbered id runs from 1 up to its count.
    constexpr int numSeqSteps = 16;
    constexpr int numSeqRows = 3;
    constexpr int numCustomScaleNotes = 12;
    constexpr int numDrawnLfoSteps = 32;
    constexpr int numPointLfoPoints = 8;
    constexpr int numMatrixRows = 8;

    // Menu item ids start at 1 because a pop-up menu reports 0 when it is dismissed.
    constexpr int menuItemLearn = 1;
    constexpr int menuItemUnlearn = 2;
    constexpr int menuItemAssigned = 3;
    // Layout options passed to the right-click menu.
    constexpr int menuMinimumWidth = 78;
    constexpr int menuItemHeight = 35;
    constexpr int menuMaxColumns = 4;
}

void ZvMidiLearnHandler::prepare()
{
    const auto num = [] (int n) { return juce::String (n); };

    // Step-major order: step 1 gets all eleven stems, then step 2, and so on, e.g.
    // "seqrow1_stp_ptch1" … "seqrow3_stp_onoff16".
    for (int n = 1; n <= numSeqSteps; ++n)
        for (const char* stem : { "seqrow1_stp_ptch", "seqrow1_stp_oct", "seqrow1_stp_vel", "seqrow1_stp_gate",
                                  "seqrow1_stp_prob", "seqrow1_stp_tie", "seqrow1_stp_mute", "seqrow2_stp_val",
                                  "seqrow2_stp_onoff", "seqrow3_stp_val", "seqrow3_stp_onoff" })
            learnableIds.add (stem + num (n));

    // Each of rows 1..3 gets the six per-row settings, e.g. "seqrow2_seqdir".
    for (int r = 1; r <= numSeqRows; ++r)
        for (const char* suffix : { "_onoff", "_clkcurv", "_seqdir", "_seqspd", "_seqstrt", "_seqsize" })
            learnableIds.add ("seqrow" + num (r) + suffix);

    learnableIds.addArray ({ "seq1set_goct", "seq1set_transp", "seq1set_transp_prepost", "seq1set_kbrange",
                             "seq1set_swing", "seq2set_min", "seq2set_rng", "seq2set_tar_main", "seq3set_min",
                             "seq3set_rng", "seq3set_tar_main", "scale_mode", "nscale_root", "nscale_rootshft",
                             "nscale_scale" });
    for (int n = 1; n <= numCustomScaleNotes; ++n)
        learnableIds.add ("cscale_b" + num (n));

    // Only the first modulator's ids are learnable.
    const juce::String mod ("mod1");
    for (const char* suffix : { "_engine", "_smth", "_lfo_wave", "_lfo_rate", "_lfo_sync", "_lfo_phase" })
        learnableIds.add (mod + suffix);
    for (int n = 1; n <= numDrawnLfoSteps; ++n)
        learnableIds.add (mod + "_dlfo_stp" + num (n));
    for (const char* suffix : { "_dlfo_size", "_dlfo_interp", "_dlfo_rate", "_dlfo_sync", "_dlfo_phase" })
        learnableIds.add (mod + suffix);
    for (int n = 1; n <= numPointLfoPoints; ++n)
        learnableIds.add (mod + "_plfo_wp" + num (n));
    for (const char* suffix : { "_plfo_raterngonoff", "_plfo_raterngmin", "_plfo_raterngmax", "_plfo_phrngonoff",
                                "_plfo_phrngmin", "_plfo_phrngmax", "_plfo_rate", "_plfo_sync", "_plfo_phase",
                                "_slfo_wave", "_slfo_spd", "_slfo_start", "_slfo_size", "_slfo_swg",
                                "_slfo_stepratemode" })
        learnableIds.add (mod + suffix);
    // Sixteen steps of the step modulator, e.g. "mod1_slfo_w16".
    for (int n = 1; n <= numSeqSteps; ++n)
        for (const char* stem : { "_slfo_w", "_slfo_vl", "_slfo_lk", "_slfo_on", "_slfo_m1_r", "_slfo_m2_r" })
            learnableIds.add (mod + stem + num (n));
    for (const char* suffix : { "_sah_srcwave", "_sah_srcrate", "_sah_srcsync", "_sah_srcph", "_sah_dstrate",
                                "_sah_dstsync", "_sah_dstsmth" })
        learnableIds.add (mod + suffix);

    // Eight matrix rows with eight fields each, e.g. "modmtrx_u8_dstdep".
    for (int u = 1; u <= numMatrixRows; ++u)
        for (const char* suffix : { "_src", "_srcmin", "_srcmax", "_dstmain", "_dstseq", "_dstmidi", "_dstcc", "_dstdep" })
            learnableIds.add ("modmtrx_u" + num (u) + suffix);
}

void ZvMidiLearnHandler::timerCallback()
{
    // One-shot: the timer stops itself, so learnArmed is cleared once per start.
    stopTimer();
    learnArmed = false;
}

void ZvMidiLearnHandler::handleRightClick (const juce::MouseEvent& e, juce::Rectangle<int>)
{
    auto* component = e.eventComponent;
    if (component == nullptr)
        return;

    auto id = component->getComponentID();
    // Only the direct parent is tried as a fallback; ids further up the hierarchy are never
    // checked.
    if (! learnableIds.contains (id))
    {
        // A component without a parent has no further id to try.
        auto* parent = component->getParentComponent();
        if (parent == nullptr || ! learnableIds.contains (parent->getComponentID()))
            return;
        id = parent->getComponentID();
    }

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    // indexOf gives -1 when the id is absent, shown as "---"; otherwise the position is shown, so
    // an id third in assignedIds reads "Assigned CC: 2".
    const auto assigned = assignedIds.indexOf (id);
    const auto text = assigned < 0 ? juce::String ("---") : juce::String (assigned);

    juce::PopupMenu menu;
    menu.addItem (menuItemLearn, "Midi Learn", true);
    menu.addItem (menuItemUnlearn, "Midi UnLearn", true);
    menu.addSeparator();
    // Disabled: this item only displays the current assignment.
    menu.addItem (menuItemAssigned, "Assigned CC: " + text, false);

    // Anchored at the mouse as a zero-size area; the empty callback discards the result, so
    // choosing an item has no effect.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withMinimumWidth (menuMinimumWidth)
                            .withStandardItemHeight (menuItemHeight)
                            .withMaximumNumColumns (menuMaxColumns)
                            .withTargetComponent (component)
                            .withTargetScreenArea ({ juce::roundToInt (mouse.x), juce::roundToInt (mouse.y), 0, 0 }),
                        [] (int) {});
}

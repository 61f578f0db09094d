#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KerfmillAudioProcessor;
class KerfmillAudioProcessorEditor;

/** The copy menu of a pattern snapshot button and the copy it performs. Message thread.

    The menu holds one sub-menu, "Copy pattern N & paste it to", listing the 23 other snapshots
    ("Pattern n", item id n = snapshot number counted from 1). Picking one makes that snapshot an
    independent copy of the source: its state tree is a deep copy, and every step lane and
    sequence setting is copied. When the destination is the selected snapshot (`ptrn_snap`), it is
    then recalled into the host parameters, so the step grid shows what plays; any other copy
    leaves the host parameters, `ptrn_snap` and the current-snapshot value alone. */
struct SnapshotCopyMenu
{
    static constexpr float minimumWidthPerEditorWidth = 0.1f;
    static constexpr float itemHeightPerEditorWidth = 0.02f;
    static constexpr int maximumColumns = 8;

    /** The menu for source snapshot `snapshotIndex` (0..23). */
    static juce::PopupMenu createMenu (int snapshotIndex);

    /** Opens the menu asynchronously at the mouse position, attached to `button`, sized from the
        editor's width. The pick is carried out only if the editor still exists. */
    static void show (KerfmillAudioProcessorEditor& editor, int snapshotIndex, juce::TextButton& button);

    /** Carries out a menu result: below 1 (dismissed), without an engine, or with an index out of
        range nothing happens; otherwise snapshot `menuResult - 1` becomes a copy of `source`.
        Returns true when a copy was made. */
    static bool handleMenuResult (KerfmillAudioProcessor& processor, int source, int menuResult);
};

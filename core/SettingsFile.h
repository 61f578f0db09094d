#pragma once

#include "core/SettingsChanges.h"
#include "core/SettingsDocument.h"
#include "platform/FileLeftAloneWatch.h"
#include <juce_core/juce_core.h>
#include <map>

/** The per-user settings file (SettingsDocument's text), read as untrusted input and never lost.

    The file is read on every instantiation of the plug-in, so a damaged one must not take each
    later load down with it: only a regular file of at most SettingsDocument::maxBytes is opened
    (a FIFO would block the load, a device never end), and only through the bounded reader.

    The file is shared with other instances, other processes and sibling products and may be
    edited by hand, so every key is kept, the ones this plug-in does not know included, and a
    save writes only this instance's own changes over the file as it stands then
    (SettingsChanges): what another instance or program saved meanwhile stays, a key another
    program removed stays removed, and every key the save does not change keeps its element as
    the file holds it (SettingsDocument). A save reads, merges and replaces the file under a lock
    that every process saving into its folder shares (SharedFolderLock), and never waits for it:
    while another process holds it, the save is left for a later try. The file keeps its
    permissions, and a file its user may not write (read-only for them, or another user's) is not
    replaced.

    A file that cannot be read is not cut to what could be read, nor overwritten. Only a file
    read whole and refused (it breaks one of the rules above, or is not a settings document), or
    one that is no regular file, is moved aside, byte for byte, to the first free name of
    getUnreadableCopy before a new file is written; the values start empty. A file that could not
    be opened or read (no free descriptor, an I/O error) may be a good one, and a file that
    changed while or since it was read, or that has not been left alone for a while, may be one
    another program is writing in place: either is left where it is, and the save waits for a
    later try. Whether it was left alone is judged from what this object saw of it across its
    tries (FileLeftAloneWatch), so a file whose time lies in the future is still moved aside.

    The file may be a symbolic link (a user who keeps settings in a folder of their own links
    them into place): reading follows it, and saving writes the regular file the link leads to,
    so the link stays; a link into a folder that is missing waits for it, and no folder is made.
    Nothing but a regular file at the end of the links is ever read, moved or written: a link to
    anything else (a folder, a FIFO, a device, a socket) counts as an unreadable settings file,
    and it is the link itself that is moved aside, still leading where it led, for a new file to
    take its place.

    Values are read and written through the PropertySet interface; a change marks the set for
    saving only when the value differs from the one held. Message thread. */
class SettingsFile : public juce::PropertySet
{
public:
    /** How many names beside the file are tried for the copy of an unreadable file. */
    static constexpr int maxUnreadableCopies = 100;

    /** Reads `file` when it is a readable settings file; otherwise starts empty. */
    explicit SettingsFile (const juce::File& file);

    const juce::File& getFile() const noexcept { return file; }

    /** The names an unreadable settings file is kept under, beside the file it was: ".unreadable"
        added to its name for the first (n = 1), then "-2", "-3" and so on after that. */
    static juce::File getUnreadableCopy (const juce::File& file, int n = 1);

    /** True when the file existed and its values were read. */
    bool wasRead() const noexcept { return read; }

    /** The values held now count as the ones this instance starts from, not as its changes: the
        values its owner takes from the file, with those it fills in for keys the file lacks (a
        save writes these only where the file still lacks the key). */
    void takeValuesAsUnchanged();

    enum class SaveResult
    {
        saved,      // the file holds every change (written now, or nothing had changed)
        notWritten, // the file could not be written (folder, disk, link, moving a file aside),
                    // or not now (it could not be read, it is being written, another process is
                    // saving into the folder, its user may not write it): the changes stay
                    // pending, and a later save tries again
        refused     // the values would make a file the reader refuses (over its bounds): the
                    // file stays as it is, and the values are tried again once one changes
    };

    /** Writes this instance's changes since the file was read or last written, over the file as
        it stands now (the regular file at the path or at the end of its links), or every value
        when there is no readable file; all of it under the lock of the file's folder. Something
        at the path that is no regular file, or a file read whole and refused that has been left
        alone for a while, now, whatever it was when this one was read, is first moved to the
        first free getUnreadableCopy name (a link to what is no regular file: the link); when
        there is none, nothing is written. The text goes to a temporary file beside its target
        that then replaces it, with the permissions of the file it replaces, unless the file
        changed since it was read. Never waits for another process: while one holds the folder's
        lock, nothing is written now. */
    SaveResult saveIfNeeded();

    /** The values of a settings file, or nothing when the file is missing, is not a regular file,
        or its text is unreadable (SettingsDocument::read). Links are followed. */
    static std::optional<SettingsDocument::Contents> readFile (const juce::File& file);

private:
    struct Destination;
    struct Reading;

    void propertyChanged() override { refusedAsTheyStand = false; }

    /** The part of saveIfNeeded that runs under the lock, to `destination` as it stands then. */
    SaveResult saveTo (const Destination& destination);

    /** Moves what is at `path` away from it, unopened (a link stays a link); false when it stays. */
    static bool moveAside (const juce::File& path);

    const juce::File file;
    bool read = false;
    bool refusedAsTheyStand = false; // the values as they stand made a text the reader refuses
    // The element each key's value was read from, as the file held it when this one read it.
    SettingsDocument::Elements elements;
    SettingsChanges changes;
    // What the tries of saves saw of a file that reads as damaged, to tell one left alone from
    // one being written.
    FileLeftAloneWatch refusedFileWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};

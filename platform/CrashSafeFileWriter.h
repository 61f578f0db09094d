#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include <optional>

/** Writes a file so that a failure, a full disk or a crash leaves either the old file or the
    whole new one: the bytes go to a temporary file beside the target that replaces it only once
    everything is written and flushed to disk.

    Any thread; no state. */
class CrashSafeFileWriter
{
public:
    /** The permission bits of a file written: the process's defaults for a new file (its
        umask applies), or exactly these read, write and execute bits (0600, 0444, ...). */
    using Permissions = std::optional<int>;

    /** Called once the new text is on disk, just before it replaces the target: false leaves
        the target as it is (it changed since the caller read it, say). */
    using ReplaceCheck = std::function<bool()>;

    /** Writes `bytes` to a hidden temporary file beside `target` and moves it over `target`
        once everything is written and flushed to disk, and `mayReplace` (when given) agrees.
        On failure the temporary file is removed, `target` is left as it was, and the result
        says what went wrong. */
    static juce::Result writeFile (const juce::File& target, const juce::MemoryBlock& bytes,
                                   Permissions permissions = {}, const ReplaceCheck& mayReplace = {});

    /** Creates `file`, which must not exist yet, and writes `bytes` to it, all of them, flushed
        to disk; fails without following a link or writing into a file that is already there.
        A file it created but could not complete is removed again. */
    static juce::Result writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes,
                                      Permissions permissions = {});

    /** The temporary file writeFile uses for `target`: hidden (leading dot) and named so that
        no preset listing takes it for a preset. It carries the target's name, or as much of
        its beginning as leaves the whole temporary name within what the folder's file system
        holds: every target name the file system holds can be written. */
    static juce::File getTemporaryFileFor (const juce::File& target);

private:
    /** The most bytes a name in `folder` may have: its file system's limit, at most NAME_MAX. */
    static size_t getMaxNameBytes (const juce::File& folder);

    /** The longest beginning of `text` whose UTF-8 form has at most `maxBytes` bytes. */
    static juce::String leadingBytesOf (const juce::String& text, size_t maxBytes);
};

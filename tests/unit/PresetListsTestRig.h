#pragma once

// What the tests of the preset menu and the preset arrows share: a handler that records what
// reaches its hook, preset folders and archives, and one press of an arrow.
#include <gtest/gtest.h>
#include "core/ZvMainMenuHandler.h"
#include "core/ZvPresetArchive.h"
#include "core/ZvPresetArchiveBuilder.h"
#include "core/ZvPresetFolderScan.h"
#include "support/EditorTestHelpers.h"
#include "support/HangWatchdog.h"
#include "support/TestHelpers.h"
#include "support/ZipCrafting.h"
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kerfmill::test::presets
{
    /** A handler that records what reaches its hook. */
    struct RecordingHandler : public ZvMainMenuHandler
    {
        RecordingHandler() : ZvMainMenuHandler ("*.zip", juce::URL(), juce::URL(), juce::URL()) {}
        void menuItemSelected (int itemId) override { selected.add (itemId); }
        juce::Array<int> selected;
    };

    /** One line per item: sub-menus as "[name]" followed by their items indented. */
    inline void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
            {
                lines.add (indent + "[" + item.text + "]");
                describe (*item.subMenu, lines, indent + "  ");
            }
            else
            {
                lines.add (indent + item.text + " #" + juce::String (item.itemID) + (item.isTicked ? " ticked" : "")
                           + (item.isEnabled ? "" : " disabled"));
            }
        }
    }

    /** A small preset archive, as the program writes one. */
    inline const juce::MemoryBlock& presetArchive()
    {
        static const auto bytes = []
        {
            juce::XmlElement state ("KERFMILLFREE");
            state.setAttribute ("presetName", "p");
            return ZvPresetArchiveBuilder::build (state, "p.zvpreset", juce::Time (2024, 0, 1, 12, 0));
        }();
        return bytes;
    }

    inline juce::File touch (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (presetArchive().getData(), presetArchive().getSize());
        return file;
    }

    /** The folder example: P holds b.zip, A.zip, .h.zip and x.txt; Kit holds two.zip and
        .hid.zip; Kit/Deep holds one.zip. */
    inline juce::File makePresetFolder()
    {
        const auto p = makeTempFolder ("P");
        for (const auto* name : { "b.zip", "A.zip", ".h.zip", "x.txt", "Kit/two.zip", "Kit/.hid.zip", "Kit/Deep/one.zip" })
            touch (p.getChildFile (name));
        return p;
    }

    /** Far longer than a listing takes even under the sanitizers on a loaded machine: only a
        walk that never ends gets there. How long a listing takes is the benchmarks' figure. */
    constexpr int presetMenuHangLimitMs = 60000;

    /** One click on the preset name: the listing and the menu's window. The menu is closed
        again before this returns. */
    inline void openPresetMenu (RecordingHandler& handler, const juce::File& folder, const juce::String& currentPath = {})
    {
        juce::TextButton button ("preset");
        button.setBounds (0, 0, 100, 20);
        auto folderText = folder.getFullPathName();
        auto current = currentPath;

        {
            const HangWatchdog watchdog ("opening the preset menu on " + folderText, presetMenuHangLimitMs);
            handler.openMyPresetMenu ({ 0, 0, 1176, 530 }, &button, folderText, current);
        }

        juce::PopupMenu::dismissAllActiveMenus();
        pumpFor (50);
    }

    /** An empty file, made without the framework's temporary-file dance (tests that need tens
        of thousands of entries) and with a name of any bytes. */
    inline void touchQuickly (const std::string& path)
    {
        const auto fd = ::open (path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE (fd, 0) << path;
        ::close (fd);
    }

    /** A file of `bytes`, written without the framework's temporary-file dance (tests that need
        thousands of files). */
    inline void writeQuickly (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE (fd, 0) << file.getFullPathName();
        EXPECT_EQ (::write (fd, bytes.getData(), bytes.getSize()), (ssize_t) bytes.getSize());
        ::close (fd);
    }

    /** Where the last directory record of `archive` starts. */
    inline size_t lastDirectoryRecord (const juce::MemoryBlock& archive)
    {
        constexpr juce::uint32 directoryRecordSignature = 0x02014b50;
        const auto* data = static_cast<const juce::uint8*> (archive.getData());
        for (size_t i = archive.getSize() - 4; i-- > 0;)
            if (juce::ByteOrder::littleEndianInt (data + i) == directoryRecordSignature)
                return i;
        return 0;
    }

    constexpr size_t directoryCrcField = 16;

    /** A preset whose directory declares an entry of `entryBytes`, which its data does not
        inflate to: only loading it whole finds that out. Its local header carries no sizes, as
        the macOS Finder writes it, so that only the data can give the lie away. */
    inline juce::MemoryBlock presetDeclaringEntryBytes (juce::uint32 entryBytes)
    {
        ZipCrafter zip;
        auto entry = zip.addEntry ("p.zvpreset", bytesOf ("<KERFMILLFREE presetName=\"p\"/>"), ZipCrafter::deflated,
                                   true);
        entry.inflatedBytes = entryBytes;
        zip.finish ({ entry });
        return zip.getArchive();
    }

    /** Dates `folders` an hour back, as folders that nobody touched for a while: the arrows may
        then keep their listing of them. */
    inline void settle (const juce::Array<juce::File>& folders)
    {
        for (const auto& folder : folders)
            ASSERT_TRUE (folder.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    }

    /** One arrow press from `current` whose loads are recorded and answered by `loads`. */
    struct Press
    {
        int loaded = 0;
        juce::Array<int> tried;
    };

    inline Press press (RecordingHandler& handler, const juce::File& folder, const juce::File& current, bool next,
                 const std::function<bool (int)>& loads)
    {
        Press result;
        auto currentText = current.getFullPathName();
        auto folderText = folder.getFullPathName();
        result.loaded = handler.stepToLoadablePreset (next, currentText, folderText, [&] (int id)
                                                      {
                                                          result.tried.add (id);
                                                          return loads (id);
                                                      });
        return result;
    }

    inline juce::StringArray list (RecordingHandler& handler, const juce::File& folder, const juce::String& currentPath = {})
    {
        juce::PopupMenu menu;
        auto folderText = folder.getFullPathName();
        auto current = currentPath;
        handler.presetPaths.clear();
        handler.addFilesToMenu (&menu, folderText, current);
        EXPECT_EQ (folderText, folder.getFullPathName() + "/");

        juce::StringArray lines;
        describe (menu, lines);
        return lines;
    }
}

#include "support/ChooserTestHelpers.h"
#include <gtest/gtest.h>
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"
#include "views/ZvFileTreeItem.h"
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kerfmill::test
{
    namespace
    {
        constexpr const char* argumentsFileName = "arguments";

        /** Every byte as an octal escape of printf, so that any bytes come out as they are. */
        std::string asPrintfEscapes (const std::string& bytes)
        {
            std::string escaped;
            for (const auto c : bytes)
            {
                char code[8];
                std::snprintf (code, sizeof (code), "\\%03o", (unsigned int) (unsigned char) c);
                escaped += code;
            }
            return escaped;
        }
    }

    ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* n, const char* value) : name (n)
    {
        if (const char* old = std::getenv (n))
        {
            hadValue = true;
            oldValue = old;
        }

        if (value != nullptr)
            setenv (n, value, 1);
        else
            unsetenv (n);
    }

    ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
    {
        if (hadValue)
            setenv (name.c_str(), oldValue.c_str(), 1);
        else
            unsetenv (name.c_str());
    }

    //==============================================================================
    ScopedDialogPath::ScopedDialogPath()
        : folder (makeTempFolder ("dialog-programs")),
          path ("PATH", folder.getFullPathName().toRawUTF8())
    {
    }

    void ScopedDialogPath::addFakeProgram (const juce::String& name, const std::string& answer, int exitCode)
    {
        // Shell built-ins only: the PATH names no other program.
        const auto arguments = folder.getChildFile (argumentsFileName).getFullPathName();
        addScript (name, ": > '" + arguments + "'\n"
                         "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + arguments + "'; done\n"
                         "printf '" + juce::String (asPrintfEscapes (answer)) + "'\n"
                         "exit " + juce::String (exitCode) + "\n");
    }

    void ScopedDialogPath::addScript (const juce::String& name, const juce::String& body)
    {
        const auto program = folder.getChildFile (name);
        ASSERT_TRUE (program.replaceWithText ("#!/bin/sh\n" + body, false, false, "\n"));
        ASSERT_TRUE (program.setExecutePermission (true));
    }

    juce::StringArray ScopedDialogPath::getArguments() const
    {
        juce::StringArray lines;
        folder.getChildFile (argumentsFileName).readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }

    void ScopedDialogPath::clearArguments() const
    {
        folder.getChildFile (argumentsFileName).deleteFile();
    }

    void createRawFile (const juce::File& folder, const std::string& rawName)
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + rawName;
        const auto fd = ::open (path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (fd, 0) << path;
        ::close (fd);
    }

    //==============================================================================
    ZvChooserDialog* waitForChooserDialog (int timeoutMs)
    {
        ZvChooserDialog* dialog = nullptr;
        pumpUntil ([&] { return (dialog = findOnDesktop<ZvChooserDialog>()) != nullptr && dialog->isVisible(); }, timeoutMs);
        return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
    }

    juce::StringArray waitForListedNames (ZvChooserDialog& dialog)
    {
        auto& list = dialog.getList();
        pumpUntil ([&] { return ! list.isRootLoading(); }, 20000);

        juce::StringArray names;
        for (int i = 0; i < list.getNumRowsInTree(); ++i)
            if (auto* item = dynamic_cast<ZvFileTreeItem*> (list.getItemOnRow (i)))
                names.add (item->file.getFileName() + (item->mightContainSubItems() ? "/" : ""));
        return names;
    }

    void typeIntoNameField (ZvChooserDialog& dialog, const juce::String& text)
    {
        auto& field = dialog.getNameField();
        for (const auto c : text)
            field.keyPressed (juce::KeyPress ((int) c, {}, c));

        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    void answerChooserDialog (ZvChooserDialog& dialog, const juce::File& file)
    {
        if (file == juce::File())
        {
            clickButton (dialog.getCancelButton());
            return;
        }

        dialog.showFolder (file.getParentDirectory());
        dialog.getNameField().setText ({}, false);
        typeIntoNameField (dialog, file.getFileName());
    }
}

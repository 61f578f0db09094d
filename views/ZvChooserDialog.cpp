#include "views/ZvChooserDialog.h"

namespace
{
    using Mode = ZvChooser::Mode;

    constexpr int maximumSize = 10000;
    constexpr int margin = 10;
    constexpr int rowHeight = 28;
    constexpr int gap = 8;
    constexpr int upButtonWidth = 60;
    constexpr int nameLabelWidth = 60;
    constexpr int buttonWidth = 96;
    constexpr float labelTextHeight = 16.0f;

    const char* confirmText (Mode mode)
    {
        switch (mode)
        {
            case Mode::openFolder: return "Choose";
            case Mode::saveFile: return "Save";
            case Mode::openFile: break;
        }
        return "Open";
    }

    const char* nameText (Mode mode)
    {
        return mode == Mode::openFolder ? "Folder:" : mode == Mode::saveFile ? "Name:" : "File:";
    }
}

//==============================================================================
/** Lays the dialog's controls out; it owns none of them. */
class ZvChooserDialog::Content : public juce::Component
{
public:
    explicit Content (ZvChooserDialog& d) : dialog (d)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &dialog.upButton, &dialog.folderLabel, &dialog.list,
                                                                 &dialog.nameLabel, &dialog.nameField,
                                                                 &dialog.confirmButton, &dialog.cancelButton })
            addAndMakeVisible (c);

        setSize (defaultWidth, defaultHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::AlertWindow::backgroundColourId));

        // The listing's area shows even while the folder is empty.
        const auto listArea = dialog.list.getBounds().toFloat().expanded (1.0f);
        g.setColour (findColour (juce::TextEditor::backgroundColourId));
        g.fillRect (listArea);
        g.setColour (findColour (juce::TextEditor::outlineColourId));
        g.drawRect (listArea);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (margin);

        auto top = area.removeFromTop (rowHeight);
        dialog.upButton.setBounds (top.removeFromLeft (upButtonWidth));
        top.removeFromLeft (gap);
        dialog.folderLabel.setBounds (top);

        auto buttons = area.removeFromBottom (rowHeight);
        dialog.cancelButton.setBounds (buttons.removeFromRight (buttonWidth));
        buttons.removeFromRight (gap);
        dialog.confirmButton.setBounds (buttons.removeFromRight (buttonWidth));
        area.removeFromBottom (gap);

        auto name = area.removeFromBottom (rowHeight);
        dialog.nameLabel.setBounds (name.removeFromLeft (nameLabelWidth));
        dialog.nameField.setBounds (name);
        area.removeFromBottom (gap);

        area.removeFromTop (gap);
        dialog.list.setBounds (area);
    }

private:
    ZvChooserDialog& dialog;
};

//==============================================================================
ZvChooserDialog::ZvChooserDialog (const ZvChooser::Request& request, ZvChooser::SessionCallback finished)
    : juce::DialogWindow (request.title, juce::Colours::darkgrey, true, true),
      mode (request.mode),
      warnAboutOverwriting (request.warnAboutOverwriting),
      fileWrittenFor (request.fileWrittenFor),
      onFinished (std::move (finished)),
      filter (mode == Mode::openFile && request.filePatterns.isNotEmpty() ? request.filePatterns
                                                                           : juce::String (mode == Mode::openFolder ? "" : "*"),
              "*", "Chooser"),
      list (filter, scanThread),
      focus (*this, request.getWindowBeneath())
{
    scanThread.startThread (juce::Thread::Priority::low);

    setBackgroundColour (findColour (juce::AlertWindow::backgroundColourId));

    upButton.onClick = [this] { showFolder (folder.getParentDirectory()); };
    for (auto* label : { &folderLabel, &nameLabel })
        label->setFont (juce::Font (labelTextHeight));
    folderLabel.setMinimumHorizontalScale (1.0f);
    list.addListener (this);

    nameLabel.setText (nameText (mode), juce::dontSendNotification);
    nameField.onReturnKey = [this] { confirm(); };
    nameField.onEscapeKey = [this] { cancel(); };
    // The field comes first whenever the window hands out the keyboard focus.
    nameField.setExplicitFocusOrder (1);

    confirmButton.setButtonText (confirmText (mode));
    confirmButton.onClick = [this] { confirm(); };
    cancelButton.onClick = [this] { cancel(); };

    content = std::make_unique<Content> (*this);
    content->setExplicitFocusOrder (1);
    setContentNonOwned (content.get(), true);
    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumSize, maximumSize);

    showFolder (ZvChooser::findExistingFolder (request.startFolder));

    if (request.centreAround != nullptr && request.centreAround->isShowing())
        centreAroundComponent (request.centreAround, getWidth(), getHeight());
    else
        centreWithSize (getWidth(), getHeight());

    // Modal: the editor beneath ignores the mouse and the dialog comes back to the front when it
    // is clicked. Nothing waits: the answer comes through onFinished.
    enterModalState (true, nullptr, false);
    nameField.grabKeyboardFocus();
}

ZvChooserDialog::~ZvChooserDialog()
{
    // First: the thread reads folders for the list's listings. It ends after the slice it is in
    // (a bounded piece of a folder), however late it runs.
    scanThread.stop();

    overwriteQuestion.reset();
    list.removeListener (this);
    clearContentComponent();
    content.reset();

    list.setRoot ({});
}

//==============================================================================
void ZvChooserDialog::showFolder (const juce::File& newFolder)
{
    if (! newFolder.isDirectory())
        return;

    folder = newFolder;
    folderLabel.setText (folder.getFullPathName(), juce::dontSendNotification);
    upButton.setEnabled (folder.getParentDirectory() != folder);
    list.setRoot (folder);
}

juce::File ZvChooserDialog::resolveName() const
{
    const auto text = nameField.getText().trim();

    if (text.isEmpty())
        return {};

    if (text == "~" || text.startsWith ("~/"))
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (text.substring (2));

    return juce::File::isAbsolutePath (text) ? juce::File (text) : folder.getChildFile (text);
}

void ZvChooserDialog::confirm()
{
    if (overwriteQuestion != nullptr)
        return;

    auto chosen = resolveName();

    if (mode == Mode::openFolder)
    {
        if (chosen == juce::File())
            chosen = list.getSelectedFile() != juce::File() ? list.getSelectedFile() : folder;

        if (chosen.isDirectory())
            finish (chosen);
        return;
    }

    if (chosen == juce::File())
        return;

    if (chosen.isDirectory())
    {
        showFolder (chosen);
        clearName();
        return;
    }

    if (mode == Mode::openFile)
    {
        if (chosen.existsAsFile())
            finish (chosen);
        return;
    }

    // The question is about the file that will be written, which may not be the name typed.
    const auto written = fileWrittenFor != nullptr ? fileWrittenFor (chosen) : chosen;

    if (warnAboutOverwriting && written.exists())
        askBeforeReplacing (chosen, written);
    else
        finish (chosen);
}

void ZvChooserDialog::askBeforeReplacing (const juce::File& chosen, const juce::File& written)
{
    overwriteQuestion = ZvChooser::createOverwriteQuestion (written, this);

    // The question is this dialog's: it goes with the dialog, whose answer then never comes.
    auto answered = [safeThis = SafePointer<ZvChooserDialog> (this), chosen] (int result)
    {
        if (safeThis == nullptr)
            return;

        safeThis->overwriteQuestion.reset();

        if (result == 1)
            safeThis->finish (chosen);
        else
            safeThis->nameField.grabKeyboardFocus();
    };

    overwriteQuestion->enterModalState (true, juce::ModalCallbackFunction::create (std::move (answered)), false);
}

void ZvChooserDialog::clearName()
{
    // Not TextEditor::clear: that leaves the field's text value as it was, and a pending update
    // of the value would bring the old text back.
    nameField.setText ({}, false);
}

void ZvChooserDialog::cancel()
{
    finish ({});
}

void ZvChooserDialog::finish (const juce::File& result)
{
    if (onFinished == nullptr)
        return;

    exitModalState (0);
    focus.handBack();
    setVisible (false);

    auto done = std::move (onFinished);
    onFinished = nullptr;

    using Kind = ZvChooser::SessionResult::Kind;
    done ({ result == juce::File() ? Kind::cancelled : Kind::answered, result });
}

//==============================================================================
void ZvChooserDialog::closeButtonPressed()
{
    cancel();
}

bool ZvChooserDialog::escapeKeyPressed()
{
    cancel();
    return true;
}

void ZvChooserDialog::activeWindowStatusChanged()
{
    juce::DialogWindow::activeWindowStatusChanged();

    // The window system makes the window active once it is on the screen, and the window then
    // takes the keyboard focus itself: it goes on to the name field unless a control of the
    // dialog has it already.
    if (isActiveWindow() && isShowing() && content != nullptr && ! content->hasKeyboardFocus (true) && overwriteQuestion == nullptr)
        nameField.grabKeyboardFocus();
}

void ZvChooserDialog::focusGained (FocusChangeType)
{
    if (overwriteQuestion == nullptr)
        nameField.grabKeyboardFocus();
}

void ZvChooserDialog::selectionChanged()
{
    const auto selected = list.getSelectedFile();

    if (selected == juce::File())
        return;

    // The field names what was picked; a folder picked in a file mode is opened, not named.
    if ((mode == Mode::openFolder) == selected.isDirectory())
        nameField.setText (selected.getRelativePathFrom (folder), false);
}

void ZvChooserDialog::fileDoubleClicked (const juce::File& file)
{
    if (file.isDirectory())
    {
        // Showing another folder deletes the rows, the clicked one among them: not while it
        // is still handling its click.
        juce::MessageManager::callAsync ([safeThis = SafePointer<ZvChooserDialog> (this), file]
        {
            if (safeThis == nullptr)
                return;

            safeThis->showFolder (file);
            if (safeThis->mode == Mode::openFolder)
                safeThis->clearName();
        });
        return;
    }

    nameField.setText (file.getRelativePathFrom (folder), false);
    confirm();
}

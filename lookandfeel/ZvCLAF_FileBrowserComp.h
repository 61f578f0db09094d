#pragma once

#include "lookandfeel/ZvCLAF_Base.h"

/** Draws the rows of the file browser's tree with the program's own folder and audio-file icons
    (SVG texts embedded in the program), and the parts of a framework file-browser component
    (outline buttons, the go-up button, the layout) should one ever be drawn with it. A plain
    member of the browser, which sets the list colours on it. Message thread, including the
    creation of the icons inside a paint. */
class ZvCLAF_FileBrowserComp : public ZvCLAF_Base
{
public:
    ZvCLAF_FileBrowserComp() = default;
    ~ZvCLAF_FileBrowserComp() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The folder and the document icon, made from their SVG texts on first use (white until a
        row with an icon image recolours them); null when the text yields no drawing. */
    const juce::Drawable* getDefaultFolderImage() override;
    const juce::Drawable* getDefaultDocumentFileImage() override;

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File& file, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;

    /** A new "up" button (the caller owns it). */
    juce::Button* createFileBrowserGoUpButton() override;

    void layoutFileBrowserComponent (juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                     juce::FilePreviewComponent*, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    /** Width of the icon column at the left of each row; the selection highlight starts after it. */
    static constexpr int iconColumnWidth = 32;
    /** Rows at least this wide show a file's size and time beside its name. */
    static constexpr int detailedRowWidth = 451;

private:
    /** The cached drawable of one kind, made from its SVG text when still empty. */
    juce::Drawable* getIcon (bool folder);

    std::unique_ptr<juce::Drawable> folderImage, documentImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_FileBrowserComp)
};

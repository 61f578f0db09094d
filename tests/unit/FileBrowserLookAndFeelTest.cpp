/*
 * Checks the file browser's custom drawing by rendering into off-screen images and probing single
 * pixels. BrowserRowTest sets the browser's colours on a ZvCLAF_FileBrowserComp and attaches it to
 * a ZvFileTree list. drawRow then asks that look-and-feel to paint one row over a plain
 * background, so any pixel that differs from that background was drawn by the row code. The
 * flat-button and change-root tests attach their look-and-feel to a TextButton and render the
 * whole component with renderComponent. Each test clears a look-and-feel from its component before
 * that look-and-feel object is destroyed.
 */
#include <gtest/gtest.h>
#include "lookandfeel/ZvCLAF_BrowserFlatButton.h"
#include "lookandfeel/ZvCLAF_ChangeRootButton.h"
#include "lookandfeel/ZvCLAF_FileBrowserComp.h"
#include "support/EditorTestHelpers.h"
#include "views/ZvFileBrowser.h"
#include "views/ZvFileTree.h"

using namespace kerfmill::test;

namespace
{
    // Fill painted under every row before drawing; pixels still equal to it count as untouched by
    // the row code.
    constexpr juce::uint32 rowBackground = 0xffe1e1d6;
    constexpr juce::uint32 textColour = 0xff473028;
    constexpr juce::uint32 highlight = 0xffdf5514;

    /** Draws rows with a ZvCLAF_FileBrowserComp for a list component carrying the browser's
        colours on the look-and-feel, as the browser sets them. */
    class BrowserRowTest : public ::testing::Test
    {
    protected:
        BrowserRowTest()
        {
            // Set on the look-and-feel, where the browser sets them, so the list finds them
            // through its look-and-feel rather than through colours of its own.
            look.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (textColour));
            look.setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, juce::Colours::white);
            look.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (highlight));
            // The list is handed to drawFileBrowserRow, so it must carry this look-and-feel.
            list.setLookAndFeel (&look);
            list.setSize (600, rowHeight);
        }

        // Runs before the members are destroyed; look is declared after list and goes first, so
        // without this the list would briefly point at a destroyed look-and-feel.
        ~BrowserRowTest() override { list.setLookAndFeel (nullptr); }

        // Paints one row of the given width into a fresh image filled with rowBackground; the
        // width also reaches drawFileBrowserRow, so it changes the row layout. The 1x1 transparent
        // icon is passed only when withIcon is set, which matters because a look-and-feel changes
        // how it draws icons once it has seen one. Name, size and time strings are fixed for every
        // call.
        juce::Image drawRow (int width, bool isDirectory, bool selected, bool withIcon)
        {
            juce::Image image (juce::Image::ARGB, width, rowHeight, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (rowBackground));
            juce::Image icon (juce::Image::ARGB, 1, 1, true);
            look.drawFileBrowserRow (g, width, rowHeight, juce::File ("/x/kick.wav"), "kick.wav", withIcon ? &icon : nullptr,
                                     "12 KB", "01 Jan '24 10:00", isDirectory, selected, 0, list);
            return image;
        }

        /** Counts the pixels of the icon column close to `colour`. */
        static int iconPixelsNear (const juce::Image& image, juce::Colour colour)
        {
            // Only the icon column is scanned: x from 0 up to but excluding iconColumnWidth, over
            // the whole row height.
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < ZvCLAF_FileBrowserComp::iconColumnWidth; ++x)
                {
                    const auto p = image.getPixelAt (x, y);
                    // A summed channel difference under 12 counts as near, so slightly blended
                    // edge pixels still count; alpha is not compared.
                    if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                            + std::abs (p.getBlue() - colour.getBlue()) < 12)
                        ++count;
                }
            return count;
        }

        // Shared by the list's size and every drawRow image.
        static constexpr int rowHeight = 22;
        juce::WildcardFileFilter filter { "*.wav", "*", "Audio file" };
        // ZvFileTree needs a filter and a TimeSliceThread; the thread takes its name from
        // ZvFileBrowser's constant.
        juce::TimeSliceThread thread { ZvFileBrowser::folderThreadName };
        ZvFileTree list { filter, thread };
        ZvCLAF_FileBrowserComp look;
    };
}

TEST_F (BrowserRowTest, SelectedRowIsHighlightedRightOfTheIconColumn)
{
    const auto image = drawRow (300, false, true, true);
    // The last pixel of the icon column keeps the background and the next one is highlighted, so
    // the highlight starts exactly at the column edge.
    EXPECT_EQ (image.getPixelAt (ZvCLAF_FileBrowserComp::iconColumnWidth - 1, 1), juce::Colour (rowBackground));
    EXPECT_EQ (image.getPixelAt (ZvCLAF_FileBrowserComp::iconColumnWidth, 1), juce::Colour (highlight));
    // The bottom-right pixel shows the highlight covering the full width and height.
    EXPECT_EQ (image.getPixelAt (299, rowHeight - 1), juce::Colour (highlight));
}

TEST_F (BrowserRowTest, IconsTurnFromWhiteToTheTextColourOnceARowHasAnIconImage)
{
    for (const bool isDirectory : { true, false })
    {
        // A new look-and-feel for each pass, because after drawing an icon image it keeps the
        // text-coloured icons; reusing one would start the second pass already switched.
        ZvCLAF_FileBrowserComp fresh;
        list.setLookAndFeel (&fresh);
        fresh.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (textColour));

        // Before any icon image: more than 20 near-white pixels and none near the text colour in
        // the icon column.
        const auto before = drawRow (300, isDirectory, false, false);
        EXPECT_GT (iconPixelsNear (before, juce::Colours::white), 20);
        EXPECT_EQ (iconPixelsNear (before, juce::Colour (textColour)), 0);

        // Drawn only to switch the look-and-feel's state; the image is discarded.
        drawRow (300, isDirectory, false, true);

        // From then on, with or without an icon image.
        const auto after = drawRow (300, isDirectory, false, false);
        EXPECT_EQ (iconPixelsNear (after, juce::Colours::white), 0);
        EXPECT_GT (iconPixelsNear (after, juce::Colour (textColour)), 20);

        // Restores the fixture's look before fresh is destroyed at the end of the iteration.
        list.setLookAndFeel (&look);
    }
}

TEST_F (BrowserRowTest, WideFileRowsAlsoShowSizeAndTime)
{
    // Details are expected only on file rows wider than 450 pixels; a 600-pixel folder row shows
    // none. The probed area starts at 70% of the width: 450 gives 315, 451 gives roundToInt
    // (315.7) = 316.
    const struct { int width; bool isDirectory, showsDetails; } cases[] = {
        { 450, false, false }, { 451, false, true }, { 600, true, false },
    };

    for (const auto& c : cases)
    {
        const auto image = drawRow (c.width, c.isDirectory, false, true);
        const auto sizeColumn = juce::roundToInt ((float) c.width * 0.7f);
        int marks = 0;
        for (int x = sizeColumn; x < c.width; ++x)
            for (int y = 0; y < rowHeight; ++y)
                if (image.getPixelAt (x, y) != juce::Colour (rowBackground))
                    ++marks;
        // The failure message names the width and the kind of row.
        EXPECT_EQ (marks > 0, c.showsDetails) << c.width << (c.isDirectory ? " folder" : " file");
    }
}

TEST (BrowserFlatButtonLook, DisabledButtonDimsItsIconAndText)
{
    ZvCLAF_BrowserFlatButton look;
    const auto body = juce::Colour (0xff4b5151);
    juce::TextButton button ("Preview");
    button.setLookAndFeel (&look);
    button.setColour (juce::TextButton::buttonColourId, body);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setSize (105, 28);

    // The icon lies in the left third of the face; its fully covered pixels are the brightest there.
    auto brightest = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        // A default Colour has brightness 0, so any brighter pixel replaces it; an all-dark area
        // returns that default.
        juce::Colour result;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > result.getBrightness())
                    result = image.getPixelAt (x, y);
        return result;
    };
    // Both areas stop at row 26, above the bottom lip probed at row 27.
    const juce::Rectangle<int> iconBox (0, 0, 34, 26), textArea (40, 0, 65, 26);

    const auto enabled = renderComponent (button);
    button.setEnabled (false);
    const auto disabled = renderComponent (button);
    button.setLookAndFeel (nullptr);

    // The renderer's blending may differ from Colour's by one step.
    auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
            && std::abs (a.getBlue() - b.getBlue()) <= 1;
    };
    // The expected colours are the icon constants composited over the body, so the check holds
    // whatever alpha those constants carry.
    EXPECT_TRUE (near (brightest (enabled, iconBox), body.overlaidWith (juce::Colour (ZvCLAF_BrowserFlatButton::enabledIcon))));
    EXPECT_TRUE (near (brightest (disabled, iconBox), body.overlaidWith (juce::Colour (ZvCLAF_BrowserFlatButton::disabledIcon))));
    // Enabled text is drawn white, so its red is above 0xf0; disabled text must fall below 0xb0.
    EXPECT_GT (brightest (enabled, textArea).getRed(), 0xf0);
    EXPECT_LT (brightest (disabled, textArea).getRed(), 0xb0);
    // The lip along the bottom edge is the body darkened.
    EXPECT_EQ (enabled.getPixelAt (50, 27), body.darker (0.6f));
}

TEST (ChangeRootButtonLook, BodyShowsThroughButForHoverWashAndToggleFrame)
{
    // The shared instance stays alive while look exists, which covers every render below.
    juce::SharedResourcePointer<ZvCLAF_ChangeRootButton> look;
    juce::TextButton button ("Change Root");
    button.setLookAndFeel (&look.get());
    button.setSize (140, 18);

    // Pixel (1, 1) is transparent in the normal state, so nothing is drawn there; hover and toggle
    // each paint their own colour there.
    const struct { const char* state; juce::Colour corner; } cases[] = {
        { "normal", juce::Colours::transparentBlack },
        { "hovered", juce::Colour (ZvCLAF_ChangeRootButton::hoverWash) },
        { "toggled", juce::Colour (ZvCLAF_ChangeRootButton::toggledFrame) },
    };

    for (const auto& c : cases)
    {
        const juce::String state (c.state);
        // The toggled case uses buttonNormal and differs only in toggle state; both settings are
        // written on every pass, so no state carries over between cases.
        button.setState (state == "hovered" ? juce::Button::buttonOver : juce::Button::buttonNormal);
        button.setToggleState (state == "toggled", juce::dontSendNotification);
        EXPECT_EQ (renderComponent (button).getPixelAt (1, 1), c.corner) << c.state;
    }

    button.setLookAndFeel (nullptr);
}

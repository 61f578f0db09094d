/*
 * Tests the top bar and its preset-button look. They cover the ten-slot layout at the base size,
 * the mirrored next-preset arrow, the preset-name binding, and how clicks are handed to an `Owner`
 * ancestor. They also render snapshots at scales 1 and 2 and check pixel colours and ink extents.
 * The `TopBar` fixture makes its `ZvCLAF_Base` the default look and feel in `SetUp` and clears it
 * in `TearDown`. The parameterised `PresetButtonLook` suite draws one button background per state
 * and samples its centre and edge.
 */
#include <gtest/gtest.h>
#include "editor/ZvPluginMenuPanel.h"
#include "support/EditorTestHelpers.h"
#include "support/TestHelpers.h"

using namespace kerfmill::test;
using Bar = ZvPluginMenuPanel;
using Command = ZvPluginMenuPanel::Command;

namespace
{
    // The bar's size in a window of the base size.
    constexpr int barWidth = 749;
    constexpr int barHeight = 22;

    const juce::Colour background (0xff272725);
    const juce::Colour buttonFill (ZvPluginMenuPanel::buttonColour);
    const juce::Colour textOff (ZvPluginMenuPanel::textOffColour);

    // Compares only red, green and blue, each within `tolerance` inclusive. Alpha is ignored.
    bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
               && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    /** Pixels inside `area` that differ from `fill`: the bounding box of what is drawn on it. */
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour fill)
    {
        // A tolerance of 24 keeps anti-aliased pixels close to `fill` from counting as ink. If no
        // pixel differs, `any` stays false and an empty rectangle is returned.
        juce::Rectangle<int> ink;
        bool any = false;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! near (image.getPixelAt (x, y), fill, 24))
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    ink = any ? ink.getUnion (pixel) : pixel;
                    any = true;
                }
        return ink;
    }

    /** A window stand-in that records what the bar asks of it. */
    struct RecordingOwner : public juce::Component, public ZvPluginMenuPanel::Owner
    {
        // Commands and sources are pushed together, so equal indices belong to the same click.
        void topBarCommand (Command command, juce::Button& source) override
        {
            commands.push_back (command);
            sources.push_back (&source);
        }

        std::vector<Command> commands;
        std::vector<juce::Button*> sources;
    };

    class TopBar : public ::testing::Test
    {
    protected:
        // `setSize` lays the bar out at the base size, which the pixel coordinates in the tests
        // assume.
        void SetUp() override
        {
            ZvCLAF_Base::makeDefault (&lookAndFeel);
            bar.setSize (barWidth, barHeight);
        }

        // Resets the default so it no longer refers to `lookAndFeel`, which is destroyed with the
        // fixture.
        void TearDown() override { ZvCLAF_Base::makeDefault (nullptr); }

        ZvCLAF_Base lookAndFeel;
        ZvPluginMenuPanel bar;
    };
}

TEST_F (TopBar, LaysOutTenSlotsInProportionToItsWidth)
{
    const auto& layout = bar.getLayout();
    // The last two slots start one row lower than the rest and are one row shorter (y 2, height
    // 19).
    const std::array<juce::Rectangle<int>, ZvPluginMenuPanel::numSlots> expected { {
        { 20, 1, 75, 20 }, { 99, 1, 82, 20 }, { 185, 1, 51, 20 }, { 240, 1, 198, 20 }, { 441, 1, 17, 20 },
        { 461, 1, 17, 20 }, { 482, 1, 48, 20 }, { 534, 1, 64, 20 }, { 635, 2, 43, 19 }, { 682, 2, 43, 19 },
    } };

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (layout.slots[i], expected[i]) << "slot " << i + 1;
    // 682 + 43 = 725, the right end of the last slot.
    EXPECT_EQ (layout.slots[Bar::redoSlot].getRight(), 725);
    // The centre of slot 6: 461 + 17 / 2 = 469 in integer arithmetic.
    EXPECT_EQ (layout.mirrorLineX, 469);

    EXPECT_EQ (bar.menuButton.getBounds(), expected[Bar::menuSlot]);
    EXPECT_EQ (bar.redoButton.getBounds(), expected[Bar::redoSlot]);
}

TEST_F (TopBar, NextPresetArrowIsTheLeftArrowMirroredAboutItsSlotCentre)
{
    const auto& t = bar.presetRightButton.getTransform();
    // The transform reflects x about 469: 2 × 469 − 461 = 477, while y is kept.
    EXPECT_EQ (juce::Point<float> (469.0f, 5.0f).transformedBy (t), juce::Point<float> (469.0f, 5.0f));
    EXPECT_EQ (juce::Point<float> (461.0f, 5.0f).transformedBy (t), juce::Point<float> (477.0f, 5.0f));
    // Both arrows show "<"; only the transform makes the next arrow point right.
    EXPECT_EQ (bar.presetRightButton.getButtonText(), "<");
    EXPECT_TRUE (bar.presetLeftButton.getTransform().isIdentity());
}

TEST (TopBarLayout, HeightBelowThreeGivesEverySlotZeroHeight)
{
    for (int height : { 0, 1, 2 })
        for (const auto& slot : ZvPluginMenuPanel::computeLayout (barWidth, height).slots)
            EXPECT_EQ (slot.getHeight(), 0) << "height " << height;
}

// The initial value is shown at once, without pumping; later changes arrive on the message loop.
TEST_F (TopBar, ShowsEveryNonEmptyPresetNameAndKeepsTheLastOne)
{
    juce::Value name (juce::var ("kick"));
    bar.connectPresetName (name);
    EXPECT_EQ (bar.presetButton.getButtonText(), "kick");

    name = "init*";
    ASSERT_TRUE (pumpUntil ([this] { return bar.presetButton.getButtonText() == "init*"; }));

    name = "";
    // Gives an update time to arrive, so that keeping "init*" shows the empty name was ignored.
    pumpFor (50);
    EXPECT_EQ (bar.presetButton.getButtonText(), "init*");
}

TEST_F (TopBar, StartsWithPresetWhenTheNameIsEmpty)
{
    // A default `juce::Value` holds an empty var, so the placeholder text is shown.
    juce::Value name;
    bar.connectPresetName (name);
    EXPECT_EQ (bar.presetButton.getButtonText(), "Preset");
}

TEST_F (TopBar, ButtonsHandTheirClicksToTheWindowThatHoldsTheBar)
{
    RecordingOwner owner;
    owner.setSize (barWidth, barHeight);
    owner.addAndMakeVisible (bar);

    const std::vector<std::pair<juce::Button*, Command>> expected {
        { &bar.menuButton, Command::openMainMenu },     { &bar.presetButton, Command::openPresetMenu },
        { &bar.presetLeftButton, Command::previousPreset }, { &bar.presetRightButton, Command::nextPreset },
        { &bar.saveButton, Command::save },             { &bar.saveAsButton, Command::saveAs },
        { &bar.undoButton, Command::undo },             { &bar.redoButton, Command::redo },
    };

    for (const auto& [button, command] : expected)
    {
        clickButton (*button);
        // ASSERT stops this test before `back()` is called on an empty vector.
        ASSERT_FALSE (owner.commands.empty()) << button->getComponentID();
        EXPECT_EQ (owner.commands.back(), command) << button->getComponentID();
        EXPECT_EQ (owner.sources.back(), button);
    }
    // One command per click, never more.
    EXPECT_EQ (owner.commands.size(), expected.size());
}

TEST_F (TopBar, ClicksOutsideAWindowDoNothing)
{
    // A parent that is no `Owner`, then no parent at all; the pass condition is only that neither
    // click crashes.
    juce::Component plainParent;
    plainParent.addAndMakeVisible (bar);
    clickButton (bar.saveButton); // no owner up the chain: nothing to call, nothing breaks
    plainParent.removeChildComponent (&bar);
    clickButton (bar.undoButton);
    SUCCEED();
}

TEST_F (TopBar, VersionPassesClicksToTheBar)
{
    bar.setVisible (true);
    const auto centre = bar.getLayout().slots[Bar::versionSlot].getCentre();
    EXPECT_EQ (bar.getComponentAt (bar.getLayout().slots[Bar::menuSlot].getCentre()), &bar.menuButton);
    // The version slot hit-tests to the bar itself, so its label never takes the click.
    EXPECT_EQ (bar.getComponentAt (centre), &bar);
    EXPECT_EQ (bar.versionLabel.getButtonText(), "ver 1.5.0");
}

TEST_F (TopBar, SnapshotsShowTheBarInItsColoursWithArrowsAndIcons)
{
    bar.connectPresetName (juce::Value (juce::var ("Deep House Kit 04")));

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = saveSnapshot (bar, "TopBar_" + juce::String (juce::roundToInt (scale * 100)), scale);
        // Maps base-size coordinates onto the scaled image by truncation.
        const auto at = [&image, scale] (int x, int y) { return image.getPixelAt ((int) ((float) x * scale), (int) ((float) y * scale)); };
        // Scales a slot and rounds outward, so edge pixels are included.
        const auto area = [scale] (juce::Rectangle<int> r) { return (r.toFloat() * scale).getSmallestIntegerContainer(); };
        const auto& slots = bar.getLayout().slots;
        const auto where = juce::String (" at ") + juce::String (scale);

        EXPECT_TRUE (near (at (slots[Bar::emptySlot].getCentreX(), 10), background)) << where;
        EXPECT_TRUE (near (at (slots[Bar::menuSlot].getX() + 1, 2), buttonFill)) << where;

        // Text in the version, menu and preset buttons.
        for (const auto slot : { Bar::versionSlot, Bar::menuSlot, Bar::presetSlot, Bar::saveSlot, Bar::saveAsSlot })
            EXPECT_FALSE (inkBounds (image, area (slots[slot]), buttonFill).isEmpty()) << "slot " << slot << where;

        // The arrows keep a fifth of the height clear all round; undo and redo fill nearly all.
        const auto leftInk = inkBounds (image, area (slots[Bar::leftSlot]), buttonFill);
        // At scale 1: int(0.2 × 22) − 1 = 3. At scale 2: int(8.8) − 1 = 7.
        const auto margin = (int) (0.2f * (float) barHeight * scale) - 1;
        EXPECT_TRUE (area (slots[Bar::leftSlot]).reduced (margin).contains (leftInk)) << where;

        const auto undoArea = area (slots[Bar::undoSlot]);
        const auto undoInk = inkBounds (image, undoArea, buttonFill);
        // Either dimension within 3 pixels of the slot is enough, since an icon may be wider than
        // tall or the reverse.
        EXPECT_TRUE (undoInk.getWidth() >= undoArea.getWidth() - 3 || undoInk.getHeight() >= undoArea.getHeight() - 3) << where;

        // The previous arrow's tip (its middle row) lies left of its ends.
        const auto firstInkInRow = [&] (int y) { return inkBounds (image, { leftInk.getX(), y, leftInk.getWidth(), 1 }, buttonFill).getX(); };
        // Checks the middle row of the ink against its second row; a left-pointing arrow starts
        // further left in the middle.
        EXPECT_LT (firstInkInRow (leftInk.getCentreY()), firstInkInRow (leftInk.getY() + 1)) << where;

        // The next arrow is the previous one seen in a mirror: at 100 % its pixels run from 460
        // to 476, the previous arrow's from 441 to 457.
        int mismatches = 0;
        const int arrowWidth = (int) (17.0f * scale);
        // Pixel 441·scale + i is compared with 477·scale − 1 − i, row by row. Fewer mismatches
        // than one row's width passes, which allows for rounding at scale 2.
        for (int y = (int) scale; y < (int) (21.0f * scale); ++y)
            for (int i = 0; i < arrowWidth; ++i)
                if (! near (image.getPixelAt ((int) (441.0f * scale) + i, y),
                            image.getPixelAt ((int) (477.0f * scale) - 1 - i, y), 40))
                    ++mismatches;
        EXPECT_LT (mismatches, arrowWidth) << where;
    }
}

//==============================================================================
namespace
{
    // `centre` and `edge` are the expected ARGB values at (30, 12) and at (1, 1).
    struct ButtonLook
    {
        const char* name;
        bool down, highlighted, toggled;
        juce::uint32 centre, edge;
    };

    // Makes failure messages show the case name instead of raw bytes.
    void PrintTo (const ButtonLook& c, std::ostream* os) { *os << c.name; }

    class PresetButtonLook : public ::testing::TestWithParam<ButtonLook>
    {
    };
}

TEST_P (PresetButtonLook, FillsFromTheButtonColoursAndFramesOnlyWhenToggled)
{
    const auto& c = GetParam();
    ZvCLAF_PresetButton look;
    juce::TextButton button;
    button.setSize (60, 24);
    // Both colour ids are set explicitly, so each expected value follows from these two fills.
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3a3a3a));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff202020));
    button.setToggleState (c.toggled, juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, 60, 24, true);
    juce::Graphics g (image);
    // Passes a default colour, so any fill that matches must come from the button's own colour
    // ids.
    look.drawButtonBackground (g, button, {}, c.highlighted, c.down);

    EXPECT_TRUE (near (image.getPixelAt (30, 12), juce::Colour (c.centre), 2)) << image.getPixelAt (30, 12).toString();
    // (1, 1) lies inside a 4-pixel frame, so it shows the frame colour when toggled and the fill
    // otherwise.
    EXPECT_TRUE (near (image.getPixelAt (1, 1), juce::Colour (c.edge), 2)) << image.getPixelAt (1, 1).toString();
}

INSTANTIATE_TEST_SUITE_P (
    PresetButton, PresetButtonLook,
    ::testing::Values (
        ButtonLook { "Plain", false, false, false, 0xff3a3a3a, 0xff3a3a3a },
        ButtonLook { "HeldDown", true, true, false, 0xff3c3c3c, 0xff3c3c3c },     // on colour under the white tint
        ButtonLook { "UnderTheMouse", false, true, false, 0xff535353, 0xff535353 }, // white at alpha 0x1f over the fill
        // A toggled button keeps its fill and gets a frame max(1, int(0.17 × 24)) = 4 wide.
        ButtonLook { "Toggled", false, false, true, 0xff3a3a3a, 0xff539388 }),
    [] (const auto& info) { return std::string (info.param.name); });

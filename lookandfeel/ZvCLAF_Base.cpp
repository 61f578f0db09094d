/*
 * Resolves every font of the editor to one of eight embedded typefaces by name, and paints the
 * alert windows, bubbles, lasso, popup menus and call-out boxes. getFont and
 * getFontWithPointHeight make fonts named by a face word. The framework then asks
 * getTypefaceForFont, which builds the matching embedded face, or the medium one for any other
 * name. makeDefault must be used to switch the process-wide default look-and-feel, because it
 * flushes the framework's typeface cache when switching between embedded and other faces. Alerts
 * are created with transparent buttons by createAlertWindow and painted by drawAlertBox. Their
 * fonts all derive from the fixed button height.
 */
#include "lookandfeel/ZvCLAF_Base.h"
#include "BinaryData.h"
#include "views/ZvAlertWindow.h"

namespace
{
    // One embedded typeface: the word a font's typeface name is matched against, and the font
    // file's bytes with their count.
    struct EmbeddedFace
    {
        const char* word;
        const char* data;
        int numBytes;
    };

    // The order is the order the typeface rule compares the words in.
    const EmbeddedFace embeddedFaces[] = {
        { ZvCLAF_Base::thinFace,     BinaryData::temp_binary_data_22, BinaryData::temp_binary_data_22Size },
        { ZvCLAF_Base::lightFace,    BinaryData::temp_binary_data_18, BinaryData::temp_binary_data_18Size },
        { ZvCLAF_Base::regularFace,  BinaryData::temp_binary_data_20, BinaryData::temp_binary_data_20Size },
        { ZvCLAF_Base::mediumFace,   BinaryData::temp_binary_data_19, BinaryData::temp_binary_data_19Size },
        { ZvCLAF_Base::semiBoldFace, BinaryData::temp_binary_data_21, BinaryData::temp_binary_data_21Size },
        { ZvCLAF_Base::boldFace,     BinaryData::temp_binary_data_15, BinaryData::temp_binary_data_15Size },
        { ZvCLAF_Base::blackFace,    BinaryData::temp_binary_data_14, BinaryData::temp_binary_data_14Size },
        { ZvCLAF_Base::euroFace,     BinaryData::temp_binary_data_23, BinaryData::temp_binary_data_23Size },
    };

    // Position of the mediumFace entry in embeddedFaces, used when no word matches; it must follow
    // the entry if the table is reordered.
    constexpr int mediumFaceIndex = 3;

    // The eight words and the default sans-serif name, each plain, bold and italic, and spare.
    constexpr int typefaceCacheSize = 32;

    // The alert fonts scale from this height: the title gets 0.58 × 28 = 16.24 pixels, the message
    // 0.57 × 28 = 15.96 points.
    constexpr int alertButtonHeight = 28;
    constexpr float alertTitleFontFactor = 0.58f;
    constexpr float alertMessagePointFactor = 0.57f;
    constexpr juce::uint32 alertGradientLeft = 0xff141e30;
    constexpr juce::uint32 alertGradientRight = 0xff243b55;
    constexpr float alertGradientStretch = 1.2f; // the gradient ends beyond the right edge
    constexpr int alertIconMaxSize = 130;
    constexpr int alertIconSpace = 80;
    constexpr float alertIconCharacterHeight = 0.9f;
    constexpr float alertWarningCornerRadius = 5.0f;
    constexpr juce::uint32 alertWarningColour = 0x55ff5555;
    constexpr juce::uint32 alertInfoColour = 0x605555ff;
    constexpr juce::uint32 alertQuestionColour = 0x40b69900;

    constexpr juce::uint32 bubbleShade = 0x1c000000;
    // The bubble outline is this fraction of the body height, with 1 pixel as the minimum.
    constexpr float bubbleOutlineFactor = 0.05f;

    constexpr juce::uint8 separatorAlpha = 0x4c;
    constexpr int separatorInset = 5;
    constexpr float menuItemFontFactor = 0.9f;
    constexpr float inactiveItemAlpha = 0.5f;
    constexpr float popupMenuFontHeight = 17.0f;
    constexpr float subMenuArrowFactor = 0.6f;
    constexpr float subMenuArrowThickness = 2.0f;
    constexpr int itemTextRightGap = 3;
    constexpr int itemBorder = 1;
    constexpr int maxItemMargin = 5;
    constexpr float shortcutHeightFactor = 0.75f;
    constexpr float shortcutHorizontalScale = 0.95f;
    constexpr float shortcutDropFactor = 0.03f;

    constexpr int separatorIdealWidth = 50;
    constexpr int separatorHeightDivisor = 10;
    constexpr int fallbackSeparatorHeight = 10;
    constexpr float itemHeightPerFontHeight = 1.3f;

    constexpr float sliderPopupFontFactor = 0.28f;

    constexpr int callOutShadowRadius = 8;
    constexpr int callOutShadowDrop = 2;
    constexpr float callOutOutlineThickness = 2.5f;

    /** A colour of the process-wide default look-and-feel; opaque black where its table has none
        (the framework's own fallback, without its debug assertion). */
    juce::Colour findDefaultColour (int colourId)
    {
        auto& defaultLookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
        return defaultLookAndFeel.isColourSpecified (colourId) ? defaultLookAndFeel.findColour (colourId)
                                                                : juce::Colours::black;
    }
}

//==============================================================================
juce::Font ZvCLAF_Base::getFont (const juce::String& typefaceWord, float height)
{
    // Every font made here carries the bold style flag. The face itself is picked by the name
    // alone in getTypefaceForFont, so the word, not the flag, decides the weight.
    return { typefaceWord, height, juce::Font::bold };
}

juce::Font ZvCLAF_Base::getFontWithPointHeight (const juce::String& typefaceWord, float pointHeight)
{
    // The 1.0 height is only a placeholder that withPointHeight replaces.
    return getFont (typefaceWord, 1.0f).withPointHeight (pointHeight);
}

juce::Typeface::Ptr ZvCLAF_Base::createEmbeddedTypeface (const juce::String& typefaceName)
{
    // Any name that matches no word, such as the framework's default sans-serif name, falls back
    // to the medium face.
    const auto* chosen = &embeddedFaces[mediumFaceIndex];

    for (const auto& face : embeddedFaces)
    {
        // The comparison is an exact, case-sensitive match against the word.
        if (typefaceName == face.word)
        {
            chosen = &face;
            break;
        }
    }

    // Each call builds a new typeface from the embedded bytes. Reuse relies on the framework's
    // typeface cache, which makeDefault sizes.
    return juce::Typeface::createSystemTypefaceFor (chosen->data, (size_t) chosen->numBytes);
}

void ZvCLAF_Base::makeDefault (juce::LookAndFeel* newDefault)
{
    auto& oldDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    // The old default has to be inspected before it is replaced. A null newDefault counts as not
    // using the embedded faces.
    const bool oldUsesEmbeddedFaces = dynamic_cast<ZvCLAF_Base*> (&oldDefault) != nullptr;
    const bool newUsesEmbeddedFaces = dynamic_cast<ZvCLAF_Base*> (newDefault) != nullptr;

    juce::LookAndFeel::setDefaultLookAndFeel (newDefault);

    // The framework keeps each typeface it resolved by name and style, the face of the plain
    // default font, and rendered glyphs by font; none of these notice a new default. Without
    // this, "Bold" resolved once by the framework's look-and-feel would stay a system face.
    if (oldUsesEmbeddedFaces != newUsesEmbeddedFaces)
    {
        // Room for every word in each style the editor asks for, so that painting never evicts
        // a face and has it built again from the embedded bytes.
        if (newUsesEmbeddedFaces)
            juce::Typeface::setTypefaceCacheSize (typefaceCacheSize);

        // Switching between two look-and-feels that both use the embedded faces keeps the cache,
        // since the same names resolve to the same faces.
        juce::Typeface::clearTypefaceCache();
    }
}

juce::Typeface::Ptr ZvCLAF_Base::getTypefaceForFont (const juce::Font& font)
{
    // The font's style is not consulted; only its typeface name picks the face.
    return createEmbeddedTypeface (font.getTypefaceName());
}

//==============================================================================
juce::AlertWindow* ZvCLAF_Base::createAlertWindow (const juce::String& title, const juce::String& message,
                                                   const juce::String& button1, const juce::String& button2,
                                                   const juce::String& button3, juce::MessageBoxIconType iconType,
                                                   int numButtons, juce::Component* associatedComponent)
{
    auto* window = new ZvAlertWindow (title, message, iconType, associatedComponent);

    // Transparent button fills let the window's gradient show behind the buttons.
    const auto noFill = juce::Colour (0x00000000);
    window->setColour (juce::TextButton::buttonColourId, noFill);
    window->setColour (juce::TextButton::buttonOnColourId, noFill);

    if (numButtons == 1)
    {
        // A lone button answers both Escape and Return and returns 0.
        window->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey),
                           juce::KeyPress (juce::KeyPress::returnKey));
    }
    else if (numButtons == 2 || numButtons == 3)
    {
        // Each button's extra key is the lower-cased first letter of its text. "Save" and "Skip"
        // would both give s, so the second button loses its letter key.
        const juce::KeyPress key1 ((int) juce::CharacterFunctions::toLowerCase (button1[0]), 0, 0);
        juce::KeyPress key2 ((int) juce::CharacterFunctions::toLowerCase (button2[0]), 0, 0);

        if (key1 == key2)
            key2 = {};

        if (numButtons == 2)
        {
            // With two buttons, Return or the first letter gives 1, and Escape or the second
            // letter gives 0.
            window->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), key1);
            window->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), key2);
        }
        else
        {
            // With three buttons, only the last answers Escape and none answers Return; the
            // results are 1, 2 and 0 in button order.
            window->addButton (button1, 1, key1);
            window->addButton (button2, 2, key2);
            window->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        }
    }

    // A button looks its colours up in itself and then in its look-and-feel, never in the
    // window, so the window's colours alone would leave the buttons filled.
    for (auto* child : window->getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            button->setColour (juce::TextButton::buttonColourId, noFill);
            button->setColour (juce::TextButton::buttonOnColourId, noFill);
        }
    }

    return window;
}

void ZvCLAF_Base::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const int width = alert.getWidth();
    const int height = alert.getHeight();

    g.fillAll (juce::Colour (0xff000000));

    // The gradient runs horizontally at mid height. On a 400-pixel window it ends at x = 480, so
    // the right edge shows only 400/480 of the way to the right colour.
    const auto midY = (float) (height / 2);
    g.setGradientFill (juce::ColourGradient (juce::Colour (alertGradientLeft), 0.0f, midY,
                                             juce::Colour (alertGradientRight),
                                             (float) (int) (alertGradientStretch * (float) width), midY, false));
    g.fillRect (0, 0, width, height);

    // The icon is at most 130 pixels and at most the height plus 20; a 100-pixel window gives
    // min(130, 120) = 120.
    int iconSize = juce::jmin (alertIconMaxSize, height + 20);

    // Extra components or more than two buttons cap it further at the text area's height plus 50.
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    int iconSpace = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // The icon hangs off the top-left corner by a tenth of its size.
        const juce::Rectangle<float> iconRect ((float) (iconSize / -10), (float) (iconSize / -10),
                                               (float) iconSize, (float) iconSize);
        // With iconSize 120 the icon rectangle is 120 × 120 at (−12, −12).
        juce::Path icon;
        juce::uint32 colour;
        char character;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            colour = alertWarningColour;
            character = '!';
            icon.addTriangle (iconRect.getCentreX(), iconRect.getY(),
                              iconRect.getRight(), iconRect.getBottom(),
                              iconRect.getX(), iconRect.getBottom());
            // The triangle's corners are rounded with a 5-pixel radius.
            icon = icon.createPathWithRoundedCorners (alertWarningCornerRadius);
        }
        else
        {
            const bool isInfo = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon;
            colour = isInfo ? alertInfoColour : alertQuestionColour;
            character = isInfo ? 'i' : '?';
            icon.addEllipse (iconRect);
        }

        juce::GlyphArrangement glyphs;
        // The character is fitted into the icon rectangle at 0.9 of its height.
        glyphs.addFittedText (juce::Font (iconRect.getHeight() * alertIconCharacterHeight, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              iconRect.getX(), iconRect.getY(), iconRect.getWidth(), iconRect.getHeight(),
                              juce::Justification::centred, false);
        // The glyph outlines are appended to the icon shape, so one fill draws both.
        glyphs.createPath (icon);

        // Even-odd filling makes the character a hole in the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

        // The message text moves right by 80 pixels only when an icon was drawn.
        iconSpace = alertIconSpace;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text area keeps its height and loses the icon space from its width.
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + iconSpace, textArea.getY(),
                                              textArea.getWidth() - iconSpace, textArea.getHeight())
                            .toFloat());
}

int ZvCLAF_Base::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

int ZvCLAF_Base::getAlertWindowButtonHeight()
{
    return alertButtonHeight;
}

juce::Font ZvCLAF_Base::getAlertWindowTitleFont()
{
    // The title font height is 0.58 of the alert button height.
    return getFont (mediumFace, alertTitleFontFactor * (float) getAlertWindowButtonHeight());
}

juce::Font ZvCLAF_Base::getAlertWindowMessageFont()
{
    return getFontWithPointHeight (mediumFace, alertMessagePointFactor * (float) getAlertWindowButtonHeight());
}

juce::Font ZvCLAF_Base::getAlertWindowFont()
{
    // The general alert font is the same as the title font.
    return getAlertWindowTitleFont();
}

//==============================================================================
void ZvCLAF_Base::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                              const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    // The body is also the largest area the arrow may reach, so no arrow is drawn wherever the
    // tip is; no corner size and no arrow width leave a plain rectangle.
    const auto shape = body.reduced (0.5f);
    juce::Path path;
    // A corner size and an arrow width of zero leave a plain rectangle.
    path.addBubble (shape, shape, tip, 0.0f, 0.0f);

    g.setColour (juce::Colour (bubbleShade));
    // The shade is filled first; it darkens only what a translucent background colour lets
    // through.
    g.fillPath (path);

    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (path);

    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    // A 30-pixel body gets a 1.5-pixel outline, while a 10-pixel body gets 0.5, raised to 1.
    g.strokePath (path, juce::PathStrokeType (juce::jmax (1.0f, bubbleOutlineFactor * body.getHeight())));
}

void ZvCLAF_Base::drawLasso (juce::Graphics& g, juce::Component& lassoComp)
{
    g.fillAll (lassoComp.findColour (juce::LassoComponent<int>::lassoFillColourId));

    g.setColour (lassoComp.findColour (juce::LassoComponent<int>::lassoOutlineColourId));
    // The 1-pixel outline is drawn along the inside of the lasso's bounds.
    g.drawRect (0, 0, lassoComp.getWidth(), lassoComp.getHeight(), 1);
}

//==============================================================================
void ZvCLAF_Base::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The menu background comes from the default look-and-feel's colours, not from this one's own.
    g.setColour (findDefaultColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

void ZvCLAF_Base::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        const int h = juce::jmax (0, area.getHeight());
        // The line sits at about mid height; a 9-pixel separator row puts it at round(4.0) = 4
        // below the top.
        const int y = area.getY() + juce::jmin (h, juce::roundToInt ((float) h * 0.5f - 0.5f));

        g.setColour (findDefaultColour (juce::PopupMenu::textColourId).withAlpha (separatorAlpha));
        g.fillRect (area.getX() + separatorInset, y, juce::jmax (0, area.getWidth() - 2 * separatorInset), 1);
        return;
    }

    // An item's own text colour wins; otherwise this look-and-feel's popup text colour is used.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    const auto r = area.reduced (itemBorder);

    // Inactive items never highlight; they draw at half alpha instead.
    if (isActive && isHighlighted)
    {
        g.setColour (findDefaultColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findDefaultColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colour.withMultipliedAlpha (isActive ? 1.0f : inactiveItemAlpha));
    }

    // The margin is a twentieth of the width, capped at 5: a 200-pixel item gets 5 and a 60-pixel
    // item gets 3.
    const int margin = juce::jmin (maxItemMargin, area.getWidth() / 20);
    const int contentX = r.getX() + margin;
    const int contentWidth = juce::jmax (0, r.getWidth() - 2 * margin);

    const auto font = getPopupMenuItemFont (area.getHeight());
    g.setFont (font);

    // The icon area is a square of the row's height, narrowed if the content is narrower.
    const juce::Rectangle<int> iconArea (contentX, r.getY(),
                                         juce::jmin (contentWidth, juce::roundToInt ((float) r.getHeight())),
                                         r.getHeight());

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        // The tick is drawn in the current text colour and squeezed by a fifth of the area's width
        // on each side.
        const auto tickArea = iconArea.toFloat().reduced ((float) iconArea.getWidth() / 5.0f, 0.0f);
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    int remainingWidth = contentWidth - iconArea.getWidth();

    if (hasSubMenu)
    {
        const float arrowHeight = getSubMenuArrowHeight();
        // The arrow takes only as much width as is left after the icon, so a narrow item cuts it
        // short.
        const int arrowWidth = juce::jmin (remainingWidth, (int) arrowHeight);
        const auto x = (float) (contentX + contentWidth - arrowWidth);
        const auto y = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.startNewSubPath (x, y - arrowHeight * 0.5f);
        arrow.lineTo (x + subMenuArrowFactor * arrowHeight, y);
        arrow.lineTo (x, y + arrowHeight * 0.5f);

        g.strokePath (arrow, juce::PathStrokeType (subMenuArrowThickness, juce::PathStrokeType::mitered,
                                                   juce::PathStrokeType::butt));
        remainingWidth -= arrowWidth;
    }

    // The text starts after the icon area and stops 3 pixels short of what is left after the
    // arrow.
    const juce::Rectangle<int> textArea (contentX + iconArea.getWidth(), r.getY(),
                                         juce::jmax (0, remainingWidth - itemTextRightGap), r.getHeight());
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut uses 0.75 of the item font's height, squeezed to 0.95 of its width, and is
        // right-aligned in the same text area.
        g.setFont (font.withHeight (font.getHeight() * shortcutHeightFactor)
                       .withHorizontalScale (shortcutHorizontalScale));

        // Dropped a little, so the smaller text sits on the item text's baseline.
        const int drop = (int) (shortcutDropFactor * (float) r.getHeight());
        const auto shortcutArea = textArea.withY (textArea.getY() + drop)
                                          .withHeight (juce::jmax (0, textArea.getHeight() - drop));
        g.drawText (shortcutKeyText, shortcutArea, juce::Justification::centredRight, true);
    }
}

juce::Font ZvCLAF_Base::getPopupMenuFont()
{
    return juce::Font (popupMenuFontHeight);
}

void ZvCLAF_Base::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                             int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = separatorIdealWidth;
        // A separator is a tenth of the standard height (25 gives 2), or 10 pixels when no
        // standard height is given.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / separatorHeightDivisor
                                                 : fallbackSeparatorHeight;
        return;
    }

    // Without a standard height, the height is 1.3 × 17 = 22.1, rounded to 22.
    idealHeight = standardMenuItemHeight < 1 ? juce::roundToInt (itemHeightPerFontHeight * getPopupMenuFont().getHeight())
                                             : standardMenuItemHeight;

    // Measured in the font the item is drawn in. Besides its text the item takes its border,
    // margins, tick area, text gap and (not known here) a sub-menu arrow: at least the room of
    // two item heights, and never less than those parts need.
    const auto textWidth = (int) std::ceil (getPopupMenuItemFont (idealHeight).getStringWidthFloat (text));
    // For height 22 the parts take 2 + 10 + 20 + 3 = 35 pixels plus the arrow height. The item is
    // then the text width plus the larger of that and 44.
    const auto partsWidth = 2 * itemBorder + 2 * maxItemMargin + juce::jmax (0, idealHeight - 2 * itemBorder)
                            + (int) getSubMenuArrowHeight() + itemTextRightGap;
    idealWidth = textWidth + juce::jmax (2 * idealHeight, partsWidth);
}

juce::Font ZvCLAF_Base::getPopupMenuItemFont (int itemHeight)
{
    const auto textHeight = juce::jmax (0, itemHeight - 2 * itemBorder);
    // The font height is 0.9 of the item height, truncated, and never above the bordered text
    // height. Item height 22 gives 19 (under 20); item height 5 gives 4, cut to 3.
    auto font = getFont (semiBoldFace, (float) (int) (menuItemFontFactor * (float) itemHeight));

    if (font.getHeight() > (float) textHeight)
        font.setHeight ((float) textHeight);

    return font;
}

float ZvCLAF_Base::getSubMenuArrowHeight()
{
    // The arrow is sized from the popup menu font, not from an item's own font.
    return subMenuArrowFactor * getPopupMenuFont().getAscent();
}

//==============================================================================
juce::Font ZvCLAF_Base::getSliderPopupFont (juce::Slider& slider)
{
    // The point value is rounded to whole pixels; a 50-pixel slider gives round(14.0) = 14.
    return getFont (boldFace, (float) juce::roundToInt (sliderPopupFontFactor * (float) slider.getHeight()));
}

void ZvCLAF_Base::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& outline,
                                            juce::Image& cachedShadow)
{
    // The shadow is rendered once per box size: the box drops its cached image when it moves or
    // resizes. A box without area has nothing to shade (and an image cannot be empty-sized).
    if (cachedShadow.isNull() && ! box.getLocalBounds().isEmpty())
    {
        // The image starts cleared to transparent, so only the shadow itself is opaque.
        cachedShadow = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics shadowGraphics (cachedShadow);
        juce::DropShadow (juce::Colour (0xff000000), callOutShadowRadius, { 0, callOutShadowDrop })
            .drawForPath (shadowGraphics, outline);
    }

    // Images are drawn at the current colour's opacity: make it whole.
    g.setColour (juce::Colour (0xff000000));
    g.drawImageAt (cachedShadow, 0, 0);

    g.setColour (box.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (outline);

    g.setColour (box.findColour (juce::BubbleComponent::outlineColourId));
    // The outline is stroked after the fill, so half its 2.5-pixel width lies over the filled
    // body.
    g.strokePath (outline, juce::PathStrokeType (callOutOutlineThickness));
}

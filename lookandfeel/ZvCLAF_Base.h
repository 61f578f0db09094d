#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The common look-and-feel every other look-and-feel of the editor derives from: the embedded
    fonts and how a font name picks one, alert windows, pop-up menus, the value bubble, the lasso,
    call-out box backgrounds and the slider's value pop-up font. Message thread only.

    Fonts. The framework resolves the typeface of every font through the process-wide default
    look-and-feel only (never through the look-and-feel of the component that draws), and caches
    the result by typeface name and style. A font names one of the typeface words below ("Bold",
    "Medium", ...) and is made with getFont or getFontWithPointHeight; while the default
    look-and-feel is a ZvCLAF_Base, that word picks the embedded face, and any other name
    (the default sans-serif name of a plain juce::Font included) gets Saira Medium. Install a
    default look-and-feel only through makeDefault, which keeps the framework's caches in step.

    The constructor builds the LookAndFeel_V4 base and nothing else: an instance carries the
    framework's default colour scheme until somebody sets colours on it. */
class ZvCLAF_Base : public juce::LookAndFeel_V4
{
public:
    ZvCLAF_Base() = default;

    //==============================================================================
    /** The typeface words, each naming one embedded font file. */
    static constexpr const char* thinFace = "Thin";
    static constexpr const char* lightFace = "Light";
    static constexpr const char* regularFace = "Regular";
    static constexpr const char* mediumFace = "Medium";
    static constexpr const char* semiBoldFace = "SemiBold";
    static constexpr const char* boldFace = "Bold";
    static constexpr const char* blackFace = "Black";
    /** The brush face. */
    static constexpr const char* euroFace = "Euro";

    /** The project's font convention: the typeface word with the bold style flag, `height` high. */
    static juce::Font getFont (const juce::String& typefaceWord, float height);

    /** The same font sized by its point height (the framework's Font::withPointHeight on a font
        made with height 1). */
    static juce::Font getFontWithPointHeight (const juce::String& typefaceWord, float pointHeight);

    /** A new typeface made from the embedded file that `typefaceName` picks: one of the eight
        words, compared exactly and case-sensitively; any other name gets Saira Medium. Never
        null. Drawing does not need this (the default look-and-feel resolves fonts); it serves
        code that needs a face whatever the default is. */
    static juce::Typeface::Ptr createEmbeddedTypeface (const juce::String& typefaceName);

    /** Makes `newDefault` the process-wide default look-and-feel (nullptr: the framework's own
        again). When this switches between a ZvCLAF_Base and a look-and-feel of another kind, the
        framework's typeface and glyph caches are emptied, so that fonts already resolved by the
        old default do not keep its faces. Switching between two ZvCLAF_Base instances keeps the
        caches. Message thread. */
    static void makeDefault (juce::LookAndFeel* newDefault);

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** The plug-in's alert window (ZvAlertWindow), its buttons without fill. */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertBoxWindowFlags() override;
    int getAlertWindowButtonHeight() override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawLasso (juce::Graphics&, juce::Component& lassoComp) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    juce::Font getSliderPopupFont (juce::Slider&) override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& outline,
                                   juce::Image& cachedShadow) override;

private:
    /** The font of a menu item's text, for an item `itemHeight` pixels high. Drawing and the
        ideal size share it, so an item is as wide as its text drawn. */
    static juce::Font getPopupMenuItemFont (int itemHeight);
    /** Height of the sub-menu arrow, which takes as many pixels of the item's width. */
    float getSubMenuArrowHeight();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZvCLAF_Base)
};

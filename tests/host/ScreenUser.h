#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

typedef struct _XDisplay Display;

namespace kerfmill::test
{
    /** A user at the X display: moves the pointer and presses its buttons through the XTest
        extension, so the X server routes real input events to whichever window lies under the
        pointer (here the plug-in's own window, which this host cannot reach otherwise), and
        reads pixels of the screen as the user sees them. Message thread.

        Each action pumps the host's message loop a little afterwards: the plug-in handles its
        window's events from the host's run loop. */
    class ScreenUser
    {
    public:
        ScreenUser();
        ~ScreenUser();

        /** True when the display is open and offers the XTest extension. */
        bool isReady() const noexcept;

        /** The screen position of `hostComponent`'s top-left corner, asked of the X server
            through the component's window. */
        juce::Point<int> screenPositionOf (juce::Component& hostComponent) const;

        void moveTo (juce::Point<int> screenPosition);
        void click (juce::Point<int> screenPosition, unsigned int button = leftButton);
        /** A click with the button that opens pop-up menus. */
        void rightClick (juce::Point<int> screenPosition);
        void doubleClick (juce::Point<int> screenPosition);
        /** Press at `from`, move in `steps` steps, release at `to`. */
        void drag (juce::Point<int> from, juce::Point<int> to, int steps = 8);

        /** Types `text` (digits, letters, a few signs) on the keyboard, then Return; the keys go to
            whichever window has the keyboard focus. */
        void typeLine (const juce::String& text);

        /** Presses Escape, or Return, on the keyboard. */
        void pressEscape();
        void pressReturn();

        /** The screen area of the first top-level window titled `title` (of any program on the
            display), or an empty rectangle when there is none. */
        juce::Rectangle<int> findWindow (const juce::String& title) const;

        /** The title of the top-level window that has the keyboard focus (empty for none). */
        juce::String getFocusedWindowTitle() const;

        /** The pixels of a screen area (clipped to the screen); an empty image when the server
            cannot give them. */
        juce::Image grab (juce::Rectangle<int> screenArea) const;

        /** One pixel of the screen. */
        juce::Colour colourAt (juce::Point<int> screenPosition) const;

        /** The user's own connection to the display. */
        Display* getConnection() const noexcept { return display; }

        static constexpr unsigned int leftButton = 1, rightButton = 3;

    private:
        /** Presses or releases the left button, `serverDelayMs` after the server reads the request. */
        void pressButton (bool isDown, unsigned long serverDelayMs = 0, unsigned int button = leftButton);
        void pressKey (unsigned long keySymbol);

        Display* display = nullptr;
        bool hasXTest = false;

        JUCE_DECLARE_NON_COPYABLE (ScreenUser)
    };
}

#include "ScreenUser.h"
#include "support/TestHelpers.h"
#include <X11/Xlib.h>
#include <functional>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kerfmill::test
{
    namespace
    {
        // Long enough for the server to deliver an event and the plug-in to take it from the
        // host's run loop; results are awaited by their own conditions after that.
        constexpr int afterEventMs = 40;
        // How long a click holds the button down; the framework takes a press held for more than
        // 300 ms for a long press.
        constexpr unsigned long pressLengthMs = 40;
        constexpr int dragStepMs = 15;
        constexpr unsigned int byteMask = 0xff;

        /** A window's title: the framework writes it as UTF-8, which XFetchName does not read. */
        juce::String titleOf (Display* display, ::Window window)
        {
            XTextProperty property {};
            if (XGetWMName (display, window, &property) == 0 || property.value == nullptr)
                return {};

            juce::String title;
            char** list = nullptr;
            int count = 0;
            if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && list != nullptr)
            {
                if (count > 0)
                    title = juce::String::fromUTF8 (list[0]);
                XFreeStringList (list);
            }

            XFree (property.value);
            return title;
        }
    }

    ScreenUser::ScreenUser() : display (XOpenDisplay (nullptr))
    {
        if (display != nullptr)
        {
            int eventBase = 0, errorBase = 0, major = 0, minor = 0;
            hasXTest = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != 0;
        }
    }

    ScreenUser::~ScreenUser()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool ScreenUser::isReady() const noexcept
    {
        return display != nullptr && hasXTest;
    }

    juce::Point<int> ScreenUser::screenPositionOf (juce::Component& hostComponent) const
    {
        auto* peer = hostComponent.getPeer();
        if (display == nullptr || peer == nullptr)
            return {};

        // The host's window may sit inside a window manager's frame: the server knows where.
        const auto local = peer->getComponent().getLocalPoint (&hostComponent, juce::Point<int>());
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(),
                               DefaultRootWindow (display), local.x, local.y, &x, &y, &child);
        return { x, y };
    }

    void ScreenUser::moveTo (juce::Point<int> p)
    {
        if (! isReady())
            return;

        XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
        XFlush (display);
        pumpFor (afterEventMs);
    }

    void ScreenUser::pressButton (bool isDown, unsigned long serverDelayMs, unsigned int button)
    {
        if (! isReady())
            return;

        XTestFakeButtonEvent (display, button, isDown ? True : False, serverDelayMs);
        XFlush (display);
    }

    void ScreenUser::click (juce::Point<int> p, unsigned int button)
    {
        moveTo (p);
        // The release goes with the press and the server holds it back: sent after a pause of
        // this process, a loaded machine could stamp it more than 300 ms after the press, which
        // the framework takes for a long press (an editable label then opens no editor).
        pressButton (true, 0, button);
        pressButton (false, pressLengthMs, button);
        pumpFor ((int) pressLengthMs + afterEventMs);
    }

    void ScreenUser::rightClick (juce::Point<int> p)
    {
        click (p, rightButton);
    }

    void ScreenUser::doubleClick (juce::Point<int> p)
    {
        // Sent together, so the server stamps both presses well inside the double-click time
        // whatever the load on this machine.
        moveTo (p);
        for (int i = 0; i < 2; ++i)
        {
            pressButton (true);
            pressButton (false);
        }
        pumpFor (afterEventMs);
    }

    void ScreenUser::drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        moveTo (from);
        pressButton (true);
        pumpFor (afterEventMs);

        for (int i = 1; i <= steps; ++i)
        {
            const auto p = from + (to - from) * i / steps;
            XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
            XFlush (display);
            pumpFor (dragStepMs);
        }

        pressButton (false);
        pumpFor (afterEventMs);
    }

    void ScreenUser::pressKey (unsigned long keySymbol)
    {
        if (! isReady())
            return;

        const auto code = XKeysymToKeycode (display, (KeySym) keySymbol);
        if (code == 0)
            return;

        XTestFakeKeyEvent (display, code, True, CurrentTime);
        XTestFakeKeyEvent (display, code, False, CurrentTime);
        XFlush (display);
        pumpFor (afterEventMs);
    }

    void ScreenUser::typeLine (const juce::String& text)
    {
        // Latin-1 characters have key symbols of their own code.
        for (const auto c : text)
            pressKey ((unsigned long) c);
        pressKey (XK_Return);
    }

    void ScreenUser::pressEscape()
    {
        pressKey (XK_Escape);
    }

    void ScreenUser::pressReturn()
    {
        pressKey (XK_Return);
    }

    juce::Rectangle<int> ScreenUser::findWindow (const juce::String& title) const
    {
        if (display == nullptr)
            return {};

        // Client windows sit inside their window manager's frames: search a few levels down.
        std::function<juce::Rectangle<int> (::Window, int)> search = [&] (::Window parent, int depth) -> juce::Rectangle<int>
        {
            ::Window root = 0, parentOfParent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
                return {};

            juce::Rectangle<int> found;
            for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
            {
                XWindowAttributes attributes {};
                if (titleOf (display, children[i]) == title && XGetWindowAttributes (display, children[i], &attributes) != 0
                    && attributes.map_state == IsViewable)
                {
                    int x = 0, y = 0;
                    ::Window child = 0;
                    XTranslateCoordinates (display, children[i], DefaultRootWindow (display), 0, 0, &x, &y, &child);
                    found = { x, y, attributes.width, attributes.height };
                }

                if (found.isEmpty() && depth > 0)
                    found = search (children[i], depth - 1);
            }

            if (children != nullptr)
                XFree (children);
            return found;
        };

        return search (DefaultRootWindow (display), 3);
    }

    juce::String ScreenUser::getFocusedWindowTitle() const
    {
        if (display == nullptr)
            return {};

        ::Window window = 0;
        int revert = 0;
        XGetInputFocus (display, &window, &revert);

        // The focus may rest on a child of the titled window: walk up to the first name.
        while (window != 0 && window != PointerRoot && window != DefaultRootWindow (display))
        {
            if (const auto title = titleOf (display, window); title.isNotEmpty())
                return title;

            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                break;
            if (children != nullptr)
                XFree (children);
            window = parent;
        }

        return {};
    }

    juce::Image ScreenUser::grab (juce::Rectangle<int> area) const
    {
        if (display == nullptr)
            return {};

        const auto screen = juce::Rectangle<int> (0, 0, DisplayWidth (display, DefaultScreen (display)),
                                                  DisplayHeight (display, DefaultScreen (display)));
        area = area.getIntersection (screen);
        if (area.isEmpty())
            return {};

        auto* xImage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
        if (xImage == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // A 24-bit TrueColor screen: red, green and blue in the low three bytes.
                const auto v = XGetPixel (xImage, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((v >> 16) & byteMask),
                                                           (juce::uint8) ((v >> 8) & byteMask),
                                                           (juce::uint8) (v & byteMask)));
            }
        }

        XDestroyImage (xImage);
        return image;
    }

    juce::Colour ScreenUser::colourAt (juce::Point<int> p) const
    {
        const auto image = grab ({ p.x, p.y, 1, 1 });
        return image.isValid() ? image.getPixelAt (0, 0) : juce::Colour();
    }
}

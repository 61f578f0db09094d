// The X window system's classes are opt-in parts of the framework's GUI module; they must be
// asked for before its header is first read in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "platform/OpenGLAvailability.h"
#include "platform/XErrorRouter.h"

#include <GL/glx.h>
#include <map>
#include <string>

namespace
{
    // The framework's renderer first asks for its pixel format with multisampling and then
    // without; the editor keeps the default format, so a configuration of this one is what the
    // renderer needs at the least.
    constexpr int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 16;
    const int rendererConfiguration[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                          GLX_DOUBLEBUFFER, True,
                                          GLX_RED_SIZE, redBits,
                                          GLX_GREEN_SIZE, greenBits,
                                          GLX_BLUE_SIZE, blueBits,
                                          GLX_ALPHA_SIZE, alphaBits,
                                          GLX_DEPTH_SIZE, depthBits,
                                          None };

    // Configurations are chosen with GLX 1.3's calls, as the renderer does.
    constexpr int minimumGlxMajor = 1, minimumGlxMinor = 3;

    /** Closes the probe's own connection, and with it whatever the probe left on the server. */
    struct ConnectionCloser
    {
        void operator() (::Display* d) const { juce::X11Symbols::getInstance()->xCloseDisplay (d); }
    };

    struct XFreeDeleter
    {
        void operator() (void* p) const
        {
            if (p != nullptr)
                juce::X11Symbols::getInstance()->xFree (p);
        }
    };

    /** Makes a context as the renderer would, on `display` (a connection of our own), and makes
        it current on a tiny unmapped window; everything made is released again. */
    bool canMakeContext (::Display* display)
    {
        const auto& x = *juce::X11Symbols::getInstance();

        int errorBase = 0, eventBase = 0;
        if (! glXQueryExtension (display, &errorBase, &eventBase))
            return false;

        int major = 0, minor = 0;
        if (! glXQueryVersion (display, &major, &minor) || major < minimumGlxMajor
            || (major == minimumGlxMajor && minor < minimumGlxMinor))
            return false;

        // Failures on this connection are the probe's answer; the host never sees them.
        XErrorRouter::ConnectionTrap trap (display);
        const auto screen = x.xDefaultScreen (display);

        int numConfigs = 0;
        std::unique_ptr<GLXFBConfig, XFreeDeleter> configs (glXChooseFBConfig (display, screen, rendererConfiguration, &numConfigs));
        if (configs == nullptr || numConfigs <= 0)
            return false;

        std::unique_ptr<XVisualInfo, XFreeDeleter> visual (glXGetVisualFromFBConfig (display, configs.get()[0]));
        if (visual == nullptr)
            return false;

        const auto root = x.xRootWindow (display, screen);
        const auto colourMap = x.xCreateColormap (display, root, visual->visual, AllocNone);
        XSetWindowAttributes attributes {};
        attributes.colormap = colourMap;
        const auto window = x.xCreateWindow (display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                             CWBorderPixel | CWColormap, &attributes);

        auto made = false;
        if (trap.isClean())
        {
            if (auto context = glXCreateNewContext (display, configs.get()[0], GLX_RGBA_TYPE, nullptr, True))
            {
                // The message thread may hold a current context of its own: it gets it back.
                const auto previousContext = glXGetCurrentContext();
                auto* const previousDisplay = glXGetCurrentDisplay();
                const auto previousDraw = glXGetCurrentDrawable();
                const auto previousRead = glXGetCurrentReadDrawable();

                made = glXMakeContextCurrent (display, window, window, context) == True && trap.isClean();

                if (previousContext != nullptr)
                    glXMakeContextCurrent (previousDisplay, previousDraw, previousRead, previousContext);
                else
                    glXMakeContextCurrent (display, None, None, nullptr);

                glXDestroyContext (display, context);
            }
        }

        x.xDestroyWindow (display, window);
        x.xFreeColormap (display, colourMap);
        return made && trap.isClean();
    }

    bool probe (const char* displayName)
    {
        std::unique_ptr<::Display, ConnectionCloser> own (juce::X11Symbols::getInstance()->xOpenDisplay (displayName));
        return own != nullptr && canMakeContext (own.get());
    }
}

bool OpenGLAvailability::canRenderOnThisDisplay()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    // The display's name as the framework opened it: windows of every editor in this process
    // live there.
    const std::string name (DisplayString (display));
    static std::map<std::string, bool> answers;

    const auto known = answers.find (name);
    if (known != answers.end())
        return known->second;

    const auto answer = probe (name.c_str());
    answers.emplace (name, answer);
    return answer;
}

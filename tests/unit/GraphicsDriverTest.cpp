#include <gtest/gtest.h>
#include "support/TestHelpers.h"

#if JUCE_LINUX
 #include <dlfcn.h>
 #include <link.h>
 #include <set>
 #include <string>
 #include <X11/Xlib.h>
 #include <GL/glx.h>

namespace
{
    std::set<std::string> loadedModules()
    {
        std::set<std::string> names;
        dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* found) -> int
                         {
                             if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0)
                                 static_cast<std::set<std::string>*> (found)->insert (info->dlpi_name);
                             return 0;
                         },
                         &names);
        return names;
    }
}

// The window's OpenGL check sets up GL on an X connection of its own and closes it again, and the
// system's GL libraries unload their driver when the last connection that set it up closes.
// Memory the driver's modules keep would then lie in unloaded code, which the leak checker can
// neither trace nor name: the test program keeps every module GL loads from its start.
TEST (GraphicsDrivers, StayLoadedWhenAConnectionOfItsOwnCloses)
{
    if (! kerfmill::test::displayOffersOpenGL())
        GTEST_SKIP() << "this display has no OpenGL";

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    const int anyConfiguration[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, None };
    int numConfigs = 0;
    if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), anyConfiguration, &numConfigs))
        XFree (configs);
    EXPECT_GT (numConfigs, 0);

    const auto whileOpen = loadedModules();
    XCloseDisplay (display);
    const auto afterClose = loadedModules();

    for (const auto& name : whileOpen)
        EXPECT_EQ (afterClose.count (name), 1u) << name << " was unloaded with the connection";
}

#endif

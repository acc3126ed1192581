// Linked into every program test. Mesa unloads its GL driver when the last X connection that used
// it closes, before the leak checker runs at exit, and the checker can then no longer name the
// driver's own leftovers, which sanitizers/lsan.supp suppresses by the driver's name. A test that
// may reach an X server therefore loads the driver up front and keeps it to the end.
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
struct GlDriverPin
{
    GlDriverPin()
    {
        const char *display = std::getenv("DISPLAY");
        if (display && *display && !dlopen(LUMIFOLD_GL_DRIVER, RTLD_NOW | RTLD_NODELETE)) {
            // Said, not fatal: the test itself is sound, only a leak report may then be unnamed.
            const char *why = dlerror();
            std::fprintf(stderr,
                         "gl_driver_pin: the GL driver is not kept loaded (%s); leaks it leaves at exit may be "
                         "reported without its name, which the suppressions need\n",
                         why ? why : LUMIFOLD_GL_DRIVER);
        }
    }
};

const GlDriverPin glDriverPin;
#endif

} // namespace

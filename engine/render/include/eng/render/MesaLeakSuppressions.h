#pragma once

// Leak-report suppressions for executables that open a GL context in the
// AddressSanitizer build. Mesa's GL and the libraries it loads keep
// allocations until exit; they are not ours. The driver modules are pinned so
// that their frames keep the names the suppressions match after the GL loader
// unloads them. Include this header in exactly ONE source file of an
// executable (it defines the sanitizer's hook); other builds get nothing.

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\nleak:libdbus\nleak:swrast_dri\nleak:libgallium\nleak:libEGL_mesa\nleak:libGLX_"
           "mesa\n"
           "leak:libglapi\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libubsan\nleak:libdrm\n";
}

namespace eng::detail {
inline const bool kMesaDriversPinned = [] {
    for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libEGL_mesa.so.0",
                            "libGLX_mesa.so.0", "libglapi.so.0"}) {
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
    return true;
}();
}  // namespace eng::detail
#endif

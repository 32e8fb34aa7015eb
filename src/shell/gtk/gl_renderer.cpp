#include "shell/gtk/gl_renderer.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

namespace shell::gtk {

namespace {

EGLDisplay egl_display_of(GdkDisplay* display) {
    if (GDK_IS_X11_DISPLAY(display)) {
        return eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, gdk_x11_display_get_xdisplay(display),
                                        nullptr);
    }
    if (GDK_IS_WAYLAND_DISPLAY(display)) {
        return eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_KHR,
                                        gdk_wayland_display_get_wl_display(display), nullptr);
    }
    return EGL_NO_DISPLAY;
}

// A context without a surface is enough to read the renderer string.
std::optional<std::string> renderer_of(EGLDisplay egl) {
    if (!epoxy_has_egl_extension(egl, "EGL_KHR_surfaceless_context") ||
        !epoxy_has_egl_extension(egl, "EGL_KHR_no_config_context") ||
        eglBindAPI(EGL_OPENGL_ES_API) == EGL_FALSE) {
        return std::nullopt;
    }
    const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(egl, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return std::nullopt;
    std::optional<std::string> renderer;
    if (eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
        const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (text != nullptr) renderer = text;
        eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(egl, context);
    return renderer;
}

}  // namespace

std::optional<std::string> gl_renderer(GdkDisplay* display) {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) return std::nullopt;
    EGLDisplay egl = egl_display_of(display);
    if (egl == EGL_NO_DISPLAY || eglInitialize(egl, nullptr, nullptr) == EGL_FALSE) {
        return std::nullopt;
    }
    // Mesa names its driver without a context, which spares loading the
    // rasteriser: tens of milliseconds at start on a software one.
    std::optional<std::string> renderer;
    if (epoxy_has_egl_extension(egl, "EGL_MESA_query_driver")) {
        // Looked up by hand: the dispatcher checks extensions of the current
        // display, and there is none yet.
        const auto driver_name = reinterpret_cast<PFNEGLGETDISPLAYDRIVERNAMEPROC>(
            eglGetProcAddress("eglGetDisplayDriverName"));
        const char* driver = driver_name != nullptr ? driver_name(egl) : nullptr;
        if (driver != nullptr) renderer = driver;
    }
    if (!renderer) renderer = renderer_of(egl);
    eglTerminate(egl);
    return renderer;
}

}  // namespace shell::gtk

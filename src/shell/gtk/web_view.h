// What every web view is set to for what it costs: how it draws on this
// display, and how far a hidden page's timers are slowed down.
#pragma once

#include <gdk/gdk.h>
#include <webkit2/webkit2.h>

#include "shell/core/web/rendering_path.h"

namespace shell::gtk {

class ViewSettings {
public:
    // Asks the display for its OpenGL renderer once; says what it chose on
    // standard error when VELINOR_DEBUG_RENDERING is set.
    static ViewSettings for_display(GdkDisplay* display);

    void apply(WebKitWebView* view) const;

private:
    explicit ViewSettings(RenderingPath path) : path_(path) {}

    RenderingPath path_;
};

}  // namespace shell::gtk

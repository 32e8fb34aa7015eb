// The WebKit context all web views of the application share: its profile
// (cookies, storage) lives in $XDG_DATA_HOME/<identifier> and its cache in
// $XDG_CACHE_HOME/<identifier>.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "shell/core/base/result.h"
#include "shell/core/context/context.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class WebContext {
public:
    static Result<std::unique_ptr<WebContext>> create(const Context& context);

    // A new, floating web view bound to this context.
    WebKitWebView* create_web_view();

private:
    explicit WebContext(GObjectPtr<WebKitWebContext> context);

    GObjectPtr<WebKitWebContext> context_;
};

}  // namespace shell::gtk

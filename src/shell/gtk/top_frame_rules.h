// Puts the core's top-frame rules for a window's allowed hosts on its web
// view, so that the engine stops the window's other pages before their
// request goes out (load_recovery keeps the page in place when it does). The
// rules are compiled off the main thread; the window loads its first page
// once they are in place. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class TopFrameRules {
public:
    // `ready` runs once the rules are in place, or could not be made (said on
    // standard error): then the navigation policy is the only judge.
    static std::unique_ptr<TopFrameRules> install(WebKitWebView* view,
                                                  WebKitUserContentFilterStore* store,
                                                  const std::vector<std::string>& hosts,
                                                  std::function<void()> ready);
    ~TopFrameRules();
    TopFrameRules(const TopFrameRules&) = delete;
    TopFrameRules& operator=(const TopFrameRules&) = delete;

private:
    TopFrameRules(WebKitWebView* view, std::function<void()> ready);

    static void on_saved(GObject* store, GAsyncResult* result, gpointer compilation);

    WebKitWebView* view_;
    std::function<void()> ready_;
    GObjectPtr<GCancellable> cancellable_;
};

}  // namespace shell::gtk

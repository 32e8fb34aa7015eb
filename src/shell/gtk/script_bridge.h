// Carries page calls from web views to the gate and its answers back. One
// per web context; every web view's top frame gets the bridge script from
// the content manager the view is made with, and its message handler is
// bound to the window's label. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/core/web/bridge.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

class ScriptBridge {
public:
    // Draws the invocation key from the system's secure generator.
    static Result<std::unique_ptr<ScriptBridge>> create(PermissionAuthority authority,
                                                        LocalPageRules local_pages);
    ~ScriptBridge();
    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;

    // A new content manager carrying the bridge, for one new web view.
    GObjectPtr<WebKitUserContentManager> content_manager() const;
    // The calls of `view`, made with such a manager, are judged as coming
    // from that window from now on.
    void bind(WebKitWebView* view, const std::string& window_label);

private:
    struct Binding;

    explicit ScriptBridge(std::unique_ptr<Bridge> bridge);

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer binding);
    static void free_binding(gpointer binding, GClosure*);

    std::unique_ptr<Bridge> bridge_;  // the page's world's script and the gate
    std::string channel_script_;      // the private world that reaches the handler
};

}  // namespace shell::gtk

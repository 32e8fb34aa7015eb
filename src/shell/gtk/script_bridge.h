// Carries page calls from web views to the gate and its answers back. One
// per web context; every web view gets the bridge script and a message
// handler bound to its window's label. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/core/acl/gate.h"

namespace shell::gtk {

class ScriptBridge {
public:
    // Draws the invocation key from the system's secure generator.
    static Result<std::unique_ptr<ScriptBridge>> create(PermissionAuthority authority,
                                                        LocalPageRules local_pages);
    ~ScriptBridge();
    ScriptBridge(const ScriptBridge&) = delete;
    ScriptBridge& operator=(const ScriptBridge&) = delete;

    // A new, floating web view in the context, carrying the bridge, whose
    // calls are judged as coming from that window.
    WebKitWebView* create_web_view(WebKitWebContext* context, const std::string& window_label);

private:
    struct Binding;

    ScriptBridge(InvocationKey key, PermissionAuthority authority, LocalPageRules local_pages);

    static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer binding);
    static void free_binding(gpointer binding, GClosure*);

    std::string script_;
    Gate gate_;
};

}  // namespace shell::gtk

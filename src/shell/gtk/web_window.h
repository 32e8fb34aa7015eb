// A top-level GTK window whose whole content is one WebKit web view. Owned
// by GtkApp; handed out as shared handles. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/core/api/window.h"
#include "shell/core/context/image.h"
#include "shell/core/window/placement.h"
#include "shell/gtk/drop_target.h"

namespace shell::gtk {

class WebWindow final : public Window, public std::enable_shared_from_this<WebWindow> {
public:
    using DestroyedCallback = std::function<void(const std::string& label)>;

    // The web view must be new and floating; the window takes it.
    static std::shared_ptr<WebWindow> create(WindowSettings settings, WebKitWebView* web_view,
                                             const std::optional<ImageView>& icon,
                                             DestroyedCallback on_destroyed);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    const std::string& label() const override { return label_; }
    Status show() override;
    Status unminimize() override;
    Status set_focus() override;
    Status hide() override;
    void on_window_event(WindowEventHandler handler) override;

    // Exit clean-up: hides the window and lets go of the handlers, which may
    // hold handles to this window.
    void close_for_exit();

private:
    WebWindow(WindowSettings settings, WebKitWebView* web_view, DestroyedCallback on_destroyed);

    void build(const std::optional<ImageView>& icon);
    void place_and_show();
    void apply_placement(const FrameExtents& frame);
    void present();
    void cancel_focus_retry();
    void dispatch(WindowEvent event);
    bool decide_navigation(WebKitPolicyDecision* decision);

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_property_notify(GtkWidget*, GdkEventProperty* event, gpointer self);
    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self);
    static gboolean on_placement_timeout(gpointer self);
    static gboolean on_focus_retry(gpointer self);

    std::string label_;
    WindowSettings settings_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* web_view_ = nullptr;
    std::unique_ptr<DropTarget> drop_target_;
    std::vector<WindowEventHandler> handlers_;
    DestroyedCallback on_destroyed_;
    bool awaiting_placement_ = false;
    guint placement_timeout_ = 0;
    guint focus_retry_ = 0;
};

}  // namespace shell::gtk

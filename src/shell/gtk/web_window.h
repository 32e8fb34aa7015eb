// A top-level GTK window whose whole content is one WebKit web view: the
// native side of a window of the application core, reporting to its sink.
// Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "shell/core/app/platform.h"
#include "shell/core/context/image.h"
#include "shell/core/window/placement.h"
#include "shell/gtk/drop_target.h"

namespace shell::gtk {

class WebWindow final : public NativeWindow {
public:
    // The web view must be new and floating; the window takes it.
    static std::unique_ptr<WebWindow> create(const WindowSettings& settings,
                                             WebKitWebView* web_view,
                                             const std::optional<ImageView>& icon,
                                             NativeWindowSink& sink);
    ~WebWindow() override;
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    Status show() override;
    Status unminimize() override;
    Status set_focus() override;
    Status hide() override;
    Status minimize() override;

private:
    WebWindow(const WindowSettings& settings, WebKitWebView* web_view, NativeWindowSink& sink);

    void build(const std::optional<ImageView>& icon);
    void place_and_show();
    void apply_placement(const FrameExtents& frame);
    void present();
    void cancel_focus_retry();
    void report(WindowEvent event);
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

    WindowSettings settings_;
    NativeWindowSink& sink_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* web_view_ = nullptr;
    std::unique_ptr<DropTarget> drop_target_;
    bool awaiting_placement_ = false;
    guint placement_timeout_ = 0;
    guint focus_retry_ = 0;
};

}  // namespace shell::gtk

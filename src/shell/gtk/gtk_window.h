// A top-level GTK window whose whole content is one WebKit web view: the
// native side of a window of the application core, reporting to its sink.
// Over the view lie its download notices, its find bar, the engine's notice,
// the link bubble and the bar that asks about the page's permission
// requests. The window builds these, composes the parts that keep the view
// on the allowed addresses, recover its page, place and focus the window and
// run its commands, and hands each of them its signals. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "shell/core/app/platform.h"
#include "shell/core/context/image.h"
#include "shell/core/web/page_recovery.h"
#include "shell/gtk/download_notices.h"
#include "shell/gtk/downloads.h"
#include "shell/gtk/drop_target.h"
#include "shell/gtk/engine_notice.h"
#include "shell/gtk/file_chooser.h"
#include "shell/gtk/find_bar.h"
#include "shell/gtk/link_bubble.h"
#include "shell/gtk/load_recovery.h"
#include "shell/gtk/navigation_guard.h"
#include "shell/gtk/notifications.h"
#include "shell/gtk/permission_bar.h"
#include "shell/gtk/placement.h"
#include "shell/gtk/process_recovery.h"
#include "shell/gtk/top_frame_rules.h"
#include "shell/gtk/window_commands.h"
#include "shell/gtk/window_focus.h"

namespace shell::gtk {

class GtkNativeWindow final : public NativeWindow {
public:
    // The web view must be new and floating; the window takes it. The store
    // compiles the rules that keep the view on the allowed hosts; the page's
    // notifications go to the target.
    static std::unique_ptr<GtkNativeWindow> create(const WindowSettings& settings,
                                                   WebKitWebView* web_view, Downloads& downloads,
                                                   WebKitUserContentFilterStore* rule_store,
                                                   const NotificationTarget& notifications,
                                                   const std::optional<ImageView>& icon,
                                                   NativeWindowSink& sink);
    ~GtkNativeWindow() override;
    GtkNativeWindow(const GtkNativeWindow&) = delete;
    GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

    Status show() override;
    Status unminimize() override;
    Status set_focus() override;
    Status hide() override;
    Status minimize() override;

private:
    GtkNativeWindow(const WindowSettings& settings, WebKitWebView* web_view, Downloads& downloads,
                    NativeWindowSink& sink);

    void build(const std::optional<ImageView>& icon, WebKitUserContentFilterStore* rule_store,
               const NotificationTarget& notifications);
    void build_widgets(const std::optional<ImageView>& icon);
    void connect_signals();
    void load_start_address();
    void report(WindowEvent event);
    // Lets go of everything that holds on to the view, before it goes.
    void release_view();

    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
    static void on_destroy(GtkWidget*, gpointer self);
    static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_unmap(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_property_notify(GtkWidget*, GdkEventProperty* event, gpointer self);
    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer self);

    WindowSettings settings_;
    NativeWindowSink& sink_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* web_view_ = nullptr;
    Downloads& downloads_;
    std::unique_ptr<WindowPlacement> placement_;
    std::unique_ptr<WindowFocus> focus_;
    std::unique_ptr<DropTarget> drop_target_;
    std::unique_ptr<NavigationGuard> navigation_guard_;
    std::unique_ptr<TopFrameRules> top_frame_rules_;
    std::unique_ptr<EngineNotice> engine_notice_;
    std::unique_ptr<LoadRecovery> load_recovery_;
    std::unique_ptr<ProcessRecovery> process_recovery_;
    std::unique_ptr<PageRecovery> page_recovery_;
    std::unique_ptr<FindBar> find_bar_;
    std::unique_ptr<WindowCommands> commands_;
    std::unique_ptr<FileChooser> file_chooser_;
    std::unique_ptr<DownloadNotices> notices_;
    std::unique_ptr<LinkBubble> link_bubble_;
    std::unique_ptr<PermissionBar> permission_bar_;
    std::unique_ptr<Notifications> notifications_;
};

}  // namespace shell::gtk

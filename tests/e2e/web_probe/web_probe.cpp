// web_probe <url> <script> [--stalls]: loads the address in a web view of the
// real web context (local origin, script bridge, embedded files), runs the
// script as the body of an async function once the page has loaded, and
// prints {"result": <its value as JSON>, "window_visible": ..., "title": ...}.
// With --stalls it also prints "longest_stall_ms": the longest time the main
// loop went without running while the script ran, as seen by a 1 ms timer.
// Ends with status 0 when the script completed, 1 otherwise.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "main/generated_sources.h"
#include "shell/core/acl/permission_authority.h"
#include "shell/gtk/web_context.h"

namespace {

constexpr guint kTimeoutSeconds = 60;
constexpr const char* kTitle = "Velinor probe";

struct StallWatch {
    bool wanted = false;
    gint64 last_tick = 0;
    gint64 longest = 0;
};

struct Probe {
    GtkWidget* window = nullptr;
    WebKitWebView* web_view = nullptr;
    std::string script;
    bool ran = false;
    int status = 1;
    StallWatch stalls;
};

gboolean tick(gpointer data) {
    auto* watch = static_cast<StallWatch*>(data);
    const gint64 now = g_get_monotonic_time();
    watch->longest = std::max(watch->longest, now - watch->last_tick);
    watch->last_tick = now;
    return G_SOURCE_CONTINUE;
}

std::string stall_member(const StallWatch& watch) {
    if (!watch.wanted) return "";
    return ", \"longest_stall_ms\": " + std::to_string(static_cast<double>(watch.longest) / 1000);
}

void finished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                            result, &error);
    if (value == nullptr) {
        std::fprintf(stderr, "web_probe: script failed: %s\n", error->message);
        g_error_free(error);
    } else {
        char* json = jsc_value_to_json(value, 0);
        std::printf("{\"result\": %s, \"window_visible\": %s, \"title\": \"%s\"%s}\n",
                    json != nullptr ? json : "null",
                    gtk_widget_get_visible(probe->window) ? "true" : "false",
                    gtk_window_get_title(GTK_WINDOW(probe->window)),
                    stall_member(probe->stalls).c_str());
        std::fflush(stdout);
        g_free(json);
        g_object_unref(value);
        probe->status = 0;
    }
    gtk_main_quit();
}

void load_changed(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    if (event != WEBKIT_LOAD_FINISHED || probe->ran) return;
    probe->ran = true;
    if (probe->stalls.wanted) {
        probe->stalls.last_tick = g_get_monotonic_time();
        g_timeout_add_full(G_PRIORITY_HIGH, 1, &tick, &probe->stalls, nullptr);
    }
    webkit_web_view_call_async_javascript_function(web_view, probe->script.c_str(), -1, nullptr,
                                                   nullptr, nullptr, nullptr, &finished, probe);
}

gboolean timed_out(gpointer) {
    std::fputs("web_probe: timed out\n", stderr);
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    const bool stalls = argc == 4 && std::strcmp(argv[3], "--stalls") == 0;
    if (argc != 3 && !stalls) {
        std::fputs("usage: web_probe <url> <script file> [--stalls]\n", stderr);
        return 2;
    }
    std::ifstream script_file(argv[2]);
    Probe probe;
    probe.stalls.wanted = stalls;
    probe.script.assign(std::istreambuf_iterator<char>(script_file), {});
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("web_probe: no display\n", stderr);
        return 1;
    }
    // Sandboxed as the program's pages are, where the session bus is there.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    auto web = shell::gtk::WebContext::create(
        "sk.orvalis.velinor.probe",
        {shell::build_permission_authority(), generated::embedded_file_table()}, bus != nullptr);
    if (bus != nullptr) g_object_unref(bus);
    if (!web) {
        std::fprintf(stderr, "web_probe: %s\n", web.error().text.c_str());
        return 1;
    }
    probe.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(probe.window), kTitle);
    gtk_window_set_default_size(GTK_WINDOW(probe.window), 800, 600);
    probe.web_view = (*web)->create_web_view("probe");
    gtk_container_add(GTK_CONTAINER(probe.window), GTK_WIDGET(probe.web_view));
    g_signal_connect(probe.web_view, "load-changed", G_CALLBACK(&load_changed), &probe);
    gtk_widget_show_all(probe.window);
    webkit_web_view_load_uri(probe.web_view, argv[1]);
    g_timeout_add_seconds(kTimeoutSeconds, &timed_out, nullptr);
    gtk_main();
    return probe.status;
}

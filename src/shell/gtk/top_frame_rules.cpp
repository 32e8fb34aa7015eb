#include "shell/gtk/top_frame_rules.h"

#include <cstdio>
#include <utility>

#include "shell/core/web/top_frame_rules.h"

namespace shell::gtk {

namespace {

constexpr const char* kRuleListName = "top-frame";

// A compiled rule list is no GObject.
struct FilterDeleter {
    void operator()(WebKitUserContentFilter* filter) const {
        webkit_user_content_filter_unref(filter);
    }
};
using FilterPtr = std::unique_ptr<WebKitUserContentFilter, FilterDeleter>;

// What the compilation comes back to: the rules, unless they went meanwhile.
struct Compilation {
    TopFrameRules* rules;
    GObjectPtr<GCancellable> cancellable;
};

}  // namespace

std::unique_ptr<TopFrameRules> TopFrameRules::install(WebKitWebView* view,
                                                      WebKitUserContentFilterStore* store,
                                                      const std::vector<std::string>& hosts,
                                                      std::function<void()> ready) {
    std::unique_ptr<TopFrameRules> rules(new TopFrameRules(view, std::move(ready)));
    const std::string source = top_frame_rule_list(hosts);
    const GBytesPtr bytes(g_bytes_new(source.data(), source.size()));
    webkit_user_content_filter_store_save(
        store, kRuleListName, bytes.get(), rules->cancellable_.get(), &TopFrameRules::on_saved,
        new Compilation{rules.get(), retain(rules->cancellable_.get())});
    return rules;
}

TopFrameRules::TopFrameRules(WebKitWebView* view, std::function<void()> ready)
    : view_(view), ready_(std::move(ready)), cancellable_(g_cancellable_new()) {}

TopFrameRules::~TopFrameRules() { g_cancellable_cancel(cancellable_.get()); }

void TopFrameRules::on_saved(GObject* store, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Compilation> compilation(static_cast<Compilation*>(data));
    GError* raw_error = nullptr;
    const FilterPtr filter(webkit_user_content_filter_store_save_finish(
        WEBKIT_USER_CONTENT_FILTER_STORE(store), result, &raw_error));
    const GErrorPtr error(raw_error);
    if (g_cancellable_is_cancelled(compilation->cancellable.get())) return;
    TopFrameRules* rules = compilation->rules;
    if (filter) {
        webkit_user_content_manager_add_filter(
            webkit_web_view_get_user_content_manager(rules->view_), filter.get());
    } else {
        std::fprintf(stderr, "%s\n",
                     to_error("top-frame rules not applied", error.get()).text.c_str());
    }
    rules->ready_();
}

}  // namespace shell::gtk

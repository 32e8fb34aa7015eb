#include "shell/gtk/web_context.h"

#include <string>
#include <utility>

namespace shell::gtk {

namespace {

bool is_plain_folder_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

Result<std::unique_ptr<WebContext>> WebContext::create(const Context& context) {
    const std::string& identifier = context.config.identity.identifier;
    if (!is_plain_folder_name(identifier)) {
        return fail("the application identifier \"" + identifier + "\" cannot name a folder");
    }
    GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr));
    GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr));
    GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
        "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
    GObjectPtr<WebKitWebContext> web_context(
        webkit_web_context_new_with_website_data_manager(manager.get()));
    return std::unique_ptr<WebContext>(new WebContext(std::move(web_context)));
}

WebContext::WebContext(GObjectPtr<WebKitWebContext> context) : context_(std::move(context)) {}

WebKitWebView* WebContext::create_web_view() {
    return WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
}

}  // namespace shell::gtk

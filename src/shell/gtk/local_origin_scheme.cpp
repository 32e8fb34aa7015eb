#include "shell/gtk/local_origin_scheme.h"

#include <string>

#include "shell/core/assets/local_origin.h"
#include "shell/core/parse/url.h"

namespace shell::gtk {

namespace {

// The engine gives every registered scheme a scheme-host-port origin, so
// the answer names the page's origin in that form.
std::string origin_of(const char* uri) {
    auto url = parse_url(uri != nullptr ? uri : "");
    if (!url || !url->host || url->host->text.empty()) return "null";
    std::string origin = url->scheme + "://" + url->host->text;
    if (url->port) origin += ":" + std::to_string(*url->port);
    return origin;
}

void on_request(WebKitURISchemeRequest* request, gpointer table) {
    WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request);
    const std::string requesting_origin =
        origin_of(web_view != nullptr ? webkit_web_view_get_uri(web_view) : nullptr);
    const auto answer =
        serve_local_origin(*static_cast<const EmbeddedFileTable*>(table),
                           webkit_uri_scheme_request_get_uri(request), requesting_origin);

    GBytes* body = g_bytes_new(answer.body.data(), answer.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    g_bytes_unref(body);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
    g_object_unref(stream);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
}

}  // namespace

void register_local_origin(WebKitWebContext* context, const EmbeddedFileTable& table) {
    const std::string scheme(kLocalScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), &on_request,
                                           const_cast<EmbeddedFileTable*>(&table), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace shell::gtk

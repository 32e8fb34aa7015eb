#include "shell/gtk/local_origin_scheme.h"

#include <string>

#include "shell/core/assets/local_origin.h"
#include "shell/core/web/local_origin_address.h"
#include "shell/core/web/requesting_origin.h"
#include "shell/gtk/glib_ptr.h"

namespace shell::gtk {

namespace {

void on_request(WebKitURISchemeRequest* request, gpointer table) {
    WebKitWebView* web_view = webkit_uri_scheme_request_get_web_view(request);
    const char* page = web_view != nullptr ? webkit_web_view_get_uri(web_view) : nullptr;
    const auto answer = serve_local_origin(*static_cast<const EmbeddedFileTable*>(table),
                                           webkit_uri_scheme_request_get_uri(request),
                                           requesting_origin(page != nullptr ? page : ""));

    const GBytesPtr body(g_bytes_new(answer.body.data(), answer.body.size()));
    const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
    const GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                          nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    // The response takes the headers.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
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

#include "shell/win32/local_origin_scheme.h"

#include <shlwapi.h>

#include <string>
#include <utility>

#include "shell/core/assets/local_origin.h"
#include "shell/core/parse/url.h"
#include "shell/core/web/local_origin_address.h"
#include "shell/core/web/requesting_origin.h"
#include "shell/win32/com_handler.h"
#include "shell/win32/wide_string.h"

namespace shell::win32 {

namespace {

std::wstring header_lines(const AssetResponse& response) {
    std::string lines;
    for (const auto& [name, value] : response.headers) lines += name + ": " + value + "\r\n";
    return to_wide(lines);
}

}  // namespace

Result<std::unique_ptr<LocalOriginScheme>> LocalOriginScheme::serve(
    ICoreWebView2* view, ComPtr<ICoreWebView2Environment> environment,
    const EmbeddedFileTable& table) {
    std::unique_ptr<LocalOriginScheme> scheme(new LocalOriginScheme(std::move(environment), table));
    VELINOR_TRY(subscribe(view, &ICoreWebView2::add_WebResourceRequested,
                          IID_ICoreWebView2WebResourceRequestedEventHandler, scheme->lifeline_,
                          &LocalOriginScheme::on_request));
    const std::wstring filter = to_wide(kLocalHostOrigin) + L"/*";
    // The older filter misses frames of another origin and workers, whose requests would reach
    // whatever listens on the loopback address instead.
    const auto view22 = query<ICoreWebView2_22>(ComPtr<ICoreWebView2>(view), IID_ICoreWebView2_22);
    const HRESULT added = view22 ? view22->AddWebResourceRequestedFilterWithRequestSourceKinds(
                                       filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                                       COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
                                 : view->AddWebResourceRequestedFilter(
                                       filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (FAILED(added)) return fail(hresult_error("cannot serve the local origin", added));
    return scheme;
}

LocalOriginScheme::LocalOriginScheme(ComPtr<ICoreWebView2Environment> environment,
                                     const EmbeddedFileTable& table)
    : environment_(std::move(environment)), table_(table) {}

HRESULT LocalOriginScheme::on_request(ICoreWebView2* view,
                                      ICoreWebView2WebResourceRequestedEventArgs* args) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    TaskMemString uri;
    if (FAILED(args->get_Request(request.GetAddressOf())) || FAILED(request->get_Uri(uri.out()))) {
        return S_OK;
    }
    // The view's other requests it asked to see are another handler's to answer.
    const auto address = parse_url(uri.utf8());
    if (!address || address->origin() != kLocalHostOrigin) return S_OK;
    TaskMemString page;
    view->get_Source(page.out());
    const AssetResponse answer =
        serve_local_origin(table_, uri.utf8(), requesting_origin(page.utf8()));
    ComPtr<IStream> body;
    body.Attach(SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size())));
    ComPtr<ICoreWebView2WebResourceResponse> response;
    const wchar_t* reason = answer.status == 200 ? L"OK" : L"Not Found";
    if (SUCCEEDED(environment_->CreateWebResourceResponse(body.Get(), answer.status, reason,
                                                          header_lines(answer).c_str(),
                                                          response.GetAddressOf()))) {
        args->put_Response(response.Get());
    }
    return S_OK;
}

}  // namespace shell::win32

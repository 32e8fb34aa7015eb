/*
 * Keeps a window's permission requests in a queue and turns each event into a step of answers to
 * give and a question to show. A request is refused, left to the engine or queued;
 * answer_known_and_show then settles whatever the remembered answers cover and asks about the
 * front of the queue. Answers are remembered by origin and kind together, so a yes to the camera
 * does not cover camera with microphone.
 */
#include "shell/core/web/permission_requests.h"

#include "shell/core/parse/url.h"
#include "shell/core/web/requesting_origin.h"

namespace shell {

namespace {

// The thing asked for, as "prístup k …" takes it ("ku" before k and g).
std::string_view access_object(PermissionKind kind) {
    switch (kind) {
        case PermissionKind::Notifications:
            return "k upozorneniam";
        case PermissionKind::Location:
            return "k polohe zariadenia";
        case PermissionKind::Camera:
            return "ku kamere";
        case PermissionKind::Microphone:
            return "k mikrofónu";
        case PermissionKind::CameraAndMicrophone:
            return "ku kamere a mikrofónu";
        case PermissionKind::Clipboard:
            return "k schránke";
        case PermissionKind::Other:
            break;
    }
    return "k funkcii zariadenia";
}

}  // namespace

PermissionHandling permission_handling(PermissionKind kind, bool from_service) {
    if (!from_service) return PermissionHandling::Refuse;
    return kind == PermissionKind::Other ? PermissionHandling::EngineDefault
                                         : PermissionHandling::Ask;
}

std::string permission_question(std::string_view host, PermissionKind kind) {
    return std::string(host) + " žiada o prístup " + std::string(access_object(kind));
}

std::optional<PermissionPrompts::Step> PermissionPrompts::requested(RequestId id,
                                                                    std::string_view page_address,
                                                                    PermissionKind kind) {
    const auto url = parse_url(page_address);
    // An unset filter accepts each address that has a host. The host check also guards the use of
    // url->host below, since Ask is reached only when this is true.
    const bool from_service = url && url->host && (!filter_ || filter_(*url));
    switch (permission_handling(kind, from_service)) {
        case PermissionHandling::EngineDefault:
            return std::nullopt;
        case PermissionHandling::Refuse: {
            // A step without a question takes the bar away, so even a plain refusal must repeat
            // the question still open for another request.
            Step step = answer_known_and_show();
            step.answers.emplace_back(id, false);
            return step;
        }
        case PermissionHandling::Ask:
            break;
    }
    pending_.push_back({id, requesting_origin(page_address), url->host->text, kind});
    return answer_known_and_show();
}

PermissionPrompts::Step PermissionPrompts::answered(bool allowed) {
    if (!pending_.empty()) {
        // Copied, because the element is gone after pop_front but its id is still needed.
        const Pending asked = pending_.front();
        pending_.pop_front();
        // Stored before the queue is searched, so waiting duplicates are settled too. If requests
        // 1 and 3 want the camera for one origin and 2 wants location, allowing 1 also allows 3
        // and then asks about 2.
        answers_[{asked.origin, asked.kind}] = allowed;
        Step step = answer_known_and_show();
        step.answers.insert(step.answers.begin(), {asked.id, allowed});
        return step;
    }
    return answer_known_and_show();
}

// The remembered answers stay; only the queue is emptied, and the step without a question closes
// the bar.
PermissionPrompts::Step PermissionPrompts::page_left() {
    Step step;
    for (const Pending& request : pending_) step.answers.emplace_back(request.id, false);
    pending_.clear();
    return step;
}

// Requests whose origin has answered meanwhile need no question.
PermissionPrompts::Step PermissionPrompts::answer_known_and_show() {
    Step step;
    std::erase_if(pending_, [&](const Pending& request) {
        const auto known = answers_.find({request.origin, request.kind});
        if (known == answers_.end()) return false;
        step.answers.emplace_back(request.id, known->second);
        return true;
    });
    if (!pending_.empty()) {
        step.question = permission_question(pending_.front().host, pending_.front().kind);
    }
    return step;
}

}  // namespace shell

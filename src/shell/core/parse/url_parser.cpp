// The state machine that turns an absolute URL string into a Url.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "shell/core/parse/ascii_case.h"
#include "shell/core/parse/host_parser.h"
#include "shell/core/parse/percent_encoding.h"
#include "shell/core/parse/url.h"
#include "shell/core/parse/utf8.h"

namespace shell {
namespace {

using url_internal::append_percent_encoded;
using url_internal::EncodeSet;

// Input bytes are passed as 0 to 255, so this value cannot be mistaken for one.
constexpr int kEof = -1;

bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }

// The path set does not escape "%", so an encoded dot arrives here as written and has to be
// recognised in that form too.
bool is_single_dot_segment(std::string_view segment) {
    return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

bool is_double_dot_segment(std::string_view segment) {
    return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
           equals_ignoring_ascii_case(segment, "%2e.") ||
           equals_ignoring_ascii_case(segment, "%2e%2e");
}

// "C:" or "C|".
bool is_windows_drive_letter(std::string_view text) {
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

// Stored segments need only this stricter test, because path() rewrites "C|" to "C:" before
// storing it.
bool is_normalized_windows_drive_letter(std::string_view text) {
    return is_windows_drive_letter(text) && text[1] == ':';
}

// Leading and trailing C0 controls and spaces go, and so do all tabs and
// newlines, which are often pasted in by accident.
std::string strip_input(std::string_view text) {
    const auto is_c0_control_or_space = [](char c) {
        // Without the cast, bytes above 0x7F would compare as negative where char is signed, and
        // non-ASCII text would be stripped from the ends.
        return static_cast<unsigned char>(c) <= 0x20;
    };
    while (!text.empty() && is_c0_control_or_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_c0_control_or_space(text.back())) text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

// A state machine that reads the input byte by byte. Handlers fill url_ as components end, while
// path segments gather in a list of their own until the end. An instance serves for one run: the
// result is moved out and the state is not reset.
class UrlParser {
public:
    explicit UrlParser(std::string input) : input_(std::move(input)) {}

    // A handler that wants its byte read again in the next state sets reconsume_, which skips the
    // advance. The end of input is delivered as kEof, like a byte, so that the active state can
    // finish its component; the loop stops once a handler has consumed it.
    Result<Url> run() {
        while (true) {
            reconsume_ = false;
            const int c =
                pointer_ < input_.size() ? static_cast<unsigned char>(input_[pointer_]) : kEof;
            VELINOR_TRY(step(c));
            if (reconsume_) continue;
            if (c == kEof) break;
            ++pointer_;
        }
        if (opaque_path_) {
            url_.path = std::move(opaque_path_text_);
        } else {
            // Each segment brings its own slash: "a" and an empty segment give "/a/", and no
            // segments give an empty path.
            for (const std::string& segment : segments_) url_.path += "/" + segment;
        }
        return std::move(url_);
    }

private:
    // After the scheme the route splits: "file" takes the File states, other special schemes skip
    // slashes on the way to Authority, and the rest go to PathOrAuthority or, without a slash, to
    // OpaquePath. All but the opaque route meet again in Path, or end before it with an empty
    // path.
    enum class State {
        SchemeStart,
        Scheme,
        SpecialAuthoritySlashes,
        SpecialAuthorityIgnoreSlashes,
        PathOrAuthority,
        Authority,
        Host,
        Port,
        File,
        FileSlash,
        FileHost,
        PathStart,
        Path,
        OpaquePath,
        Query,
        Fragment,
    };

    Status step(int c) {
        switch (state_) {
            case State::SchemeStart:
                return scheme_start(c);
            case State::Scheme:
                return scheme(c);
            case State::SpecialAuthoritySlashes:
                special_authority_slashes(c);
                break;
            case State::SpecialAuthorityIgnoreSlashes:
                if (c != '/' && c != '\\') enter(State::Authority, true);
                break;
            case State::PathOrAuthority:
                if (c == '/') {
                    enter(State::Authority);
                } else {
                    enter(State::Path, true);
                }
                break;
            case State::Authority:
                return authority(c);
            case State::Host:
                return host(c);
            case State::Port:
                return port(c);
            case State::File:
                url_.host = Host{Host::Kind::Empty, ""};
                enter(c == '/' || c == '\\' ? State::FileSlash : State::Path,
                      c != '/' && c != '\\');
                break;
            case State::FileSlash:
                enter(c == '/' || c == '\\' ? State::FileHost : State::Path, c != '/' && c != '\\');
                break;
            case State::FileHost:
                return file_host(c);
            case State::PathStart:
                path_start(c);
                break;
            case State::Path:
                path(c);
                break;
            case State::OpaquePath:
                opaque_path(c);
                break;
            case State::Query:
                query(c);
                break;
            case State::Fragment:
                // Nothing but the end of input closes a fragment; a further "#" is kept as part of
                // it.
                if (c != kEof) append_byte(*url_.fragment, c, EncodeSet::Fragment);
                break;
        }
        return ok();
    }

    void enter(State state, bool reconsume = false) {
        state_ = state;
        reconsume_ = reconsume;
    }

    // Looks at the byte after the current one, and is false at the end of input.
    bool remaining_starts_with(char c) const {
        return pointer_ + 1 < input_.size() && input_[pointer_ + 1] == c;
    }

    // A backslash counts as a slash only for special schemes, so special_ must be set before this
    // is used.
    bool ends_component(int c) const {
        return c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\');
    }

    // At "?" the query starts, at "#" the fragment.
    void start_query_or_fragment(int c) {
        if (c == '?') {
            url_.query.emplace();
            enter(State::Query);
        } else {
            start_fragment();
        }
    }

    void start_fragment() {
        url_.fragment.emplace();
        enter(State::Fragment);
    }

    // Callers must rule out kEof first, since the cast would turn it into the byte 0xFF.
    static void append_byte(std::string& out, int c, EncodeSet set) {
        const char byte = static_cast<char>(c);
        append_percent_encoded(out, std::string_view(&byte, 1), set);
    }

    Status scheme_start(int c) {
        if (!is_ascii_alpha(c)) return fail("missing scheme");
        buffer_ += ascii_lower(static_cast<char>(c));
        enter(State::Scheme);
        return ok();
    }

    Status scheme(int c) {
        if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
            buffer_ += ascii_lower(static_cast<char>(c));
            return ok();
        }
        if (c != ':') return fail("missing scheme");
        // The exchange also empties the buffer, which the authority and file host states expect.
        url_.scheme = std::exchange(buffer_, {});
        special_ = is_special_scheme(url_.scheme);
        if (url_.scheme == "file") {
            enter(State::File);
        } else if (special_) {
            enter(State::SpecialAuthoritySlashes);
        } else if (remaining_starts_with('/')) {
            enter(State::PathOrAuthority);
            // Together with the advance in run, this consumes both the ":" and the slash behind
            // it.
            ++pointer_;
        } else {
            opaque_path_ = true;
            enter(State::OpaquePath);
        }
        return ok();
    }

    void special_authority_slashes(int c) {
        if (c == '/' && remaining_starts_with('/')) {
            enter(State::SpecialAuthorityIgnoreSlashes);
            ++pointer_;
        } else {
            enter(State::SpecialAuthorityIgnoreSlashes, true);
        }
    }

    // Whether text is user info or host is known only at its end, so it is buffered. An "@" turns
    // the buffer into user info; the end of the component means that what follows the last "@" is
    // host and port.
    Status authority(int c) {
        if (c == '@') {
            // A second "@" belongs to the user info written before it.
            if (at_sign_seen_) buffer_.insert(0, "%40");
            at_sign_seen_ = true;
            for (const char byte : buffer_) {
                // Only the first colon separates the two parts: "a:b:c@" gives the user name "a"
                // and the password "b%3Ac".
                if (byte == ':' && !password_token_seen_) {
                    password_token_seen_ = true;
                    continue;
                }
                append_byte(password_token_seen_ ? url_.password : url_.username,
                            static_cast<unsigned char>(byte), EncodeSet::Userinfo);
            }
            // Clearing here keeps the buffer equal to the raw input since the last "@", so its
            // size is the right distance for stepping back to the host.
            buffer_.clear();
        } else if (ends_component(c)) {
            if (at_sign_seen_ && buffer_.empty()) return fail("missing host after user info");
            // The host state reads the characters after the user info again.
            pointer_ -= buffer_.size();
            buffer_.clear();
            enter(State::Host, true);
        } else {
            buffer_ += static_cast<char>(c);
        }
        return ok();
    }

    Status host(int c) {
        // Colons inside brackets belong to an IPv6 address, so in "[::1]:80" only the last one
        // starts the port.
        if (c == ':' && !inside_brackets_) {
            if (buffer_.empty()) return fail("missing host");
            if (auto status = take_host(); !status) return status;
            enter(State::Port);
        } else if (ends_component(c)) {
            // For other schemes the empty text goes on to parse_host.
            if (special_ && buffer_.empty()) return fail("missing host");
            if (auto status = take_host(); !status) return status;
            enter(State::PathStart, true);
        } else {
            if (c == '[') inside_brackets_ = true;
            if (c == ']') inside_brackets_ = false;
            buffer_ += static_cast<char>(c);
        }
        return ok();
    }

    // On success the buffer is left empty for the path; the Host state must therefore call this
    // before moving on.
    Status take_host() {
        VELINOR_TRY_ASSIGN(auto parsed, url_internal::parse_host(buffer_, special_));
        url_.host = std::move(parsed);
        buffer_.clear();
        return ok();
    }

    Status port(int c) {
        if (is_ascii_digit(c)) {
            // Saturates, so that any number of digits stays out of range.
            port_value_ = std::min<unsigned long>(port_value_ * 10 + (c - '0'), 65536);
            port_seen_ = true;
            return ok();
        }
        if (!ends_component(c)) return fail("invalid port");
        if (port_seen_) {
            if (port_value_ > 65535) return fail("port out of range");
            const auto value = static_cast<std::uint16_t>(port_value_);
            if (default_port(url_.scheme) == value) {
                url_.port.reset();
            } else {
                url_.port = value;
            }
        }
        enter(State::PathStart, true);
        return ok();
    }

    Status file_host(int c) {
        if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
            buffer_ += static_cast<char>(c);
            return ok();
        }
        if (is_windows_drive_letter(buffer_)) {
            // "file://C:/x" is the path "/C:/x"; the buffer starts that path.
            enter(State::Path, true);
            return ok();
        }
        if (!buffer_.empty()) {
            if (auto status = take_host(); !status) return status;
            if (url_.host->text == "localhost") url_.host = Host{Host::Kind::Empty, ""};
        }
        enter(State::PathStart, true);
        return ok();
    }

    void path_start(int c) {
        if (special_) {
            enter(State::Path, c != '/' && c != '\\');
        } else if (c == '?' || c == '#') {
            start_query_or_fragment(c);
        } else if (c != kEof) {
            enter(State::Path, c != '/');
        }
    }

    // Gathers one encoded segment and settles it at the next separator. In "/a/b/../c", "a" and
    // "b" are stored, ".." removes "b", and the result is "/a/c".
    void path(int c) {
        const bool slash = c == '/' || (special_ && c == '\\');
        if (c != kEof && !slash && c != '?' && c != '#') {
            append_byte(buffer_, c, EncodeSet::Path);
            return;
        }
        if (is_double_dot_segment(buffer_)) {
            shorten_path();
            // A final dot segment leaves an empty one behind to keep the trailing slash: "/a/b/.."
            // becomes "/a/".
            if (!slash) segments_.emplace_back();
        } else if (is_single_dot_segment(buffer_)) {
            if (!slash) segments_.emplace_back();
        } else {
            // Only the first segment can be a drive; a later "C|" stays as it is.
            if (url_.scheme == "file" && segments_.empty() && is_windows_drive_letter(buffer_)) {
                buffer_[1] = ':';
            }
            segments_.push_back(buffer_);
        }
        buffer_.clear();
        if (c == '?' || c == '#') start_query_or_fragment(c);
    }

    void shorten_path() {
        if (url_.scheme == "file" && segments_.size() == 1 &&
            is_normalized_windows_drive_letter(segments_[0])) {
            return;
        }
        if (!segments_.empty()) segments_.pop_back();
    }

    // The text is not split into segments, so dots stay as written, and only control and non-ASCII
    // bytes are escaped.
    void opaque_path(int c) {
        if (c == '?' || c == '#') {
            start_query_or_fragment(c);
        } else if (c == ' ') {
            // A space right before "?" or "#" would be lost when those are
            // removed, so it is kept escaped.
            const bool before_delimiter = remaining_starts_with('?') || remaining_starts_with('#');
            opaque_path_text_ += before_delimiter ? "%20" : " ";
        } else if (c != kEof) {
            append_byte(opaque_path_text_, c, EncodeSet::C0Control);
        }
    }

    void query(int c) {
        if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            // The apostrophe is escaped only for special schemes.
            append_byte(*url_.query, c, special_ ? EncodeSet::SpecialQuery : EncodeSet::Query);
        }
    }

    std::string input_;
    // Index of the current byte; equal to the input size while kEof is being handled.
    std::size_t pointer_ = 0;
    bool reconsume_ = false;
    State state_ = State::SchemeStart;
    Url url_;
    // Raw text of the component being read, except in Path, where it is already encoded. It must
    // be empty on entering a new component, apart from a drive letter handed to Path.
    std::string buffer_;
    bool special_ = false;
    bool at_sign_seen_ = false;
    bool password_token_seen_ = false;
    bool inside_brackets_ = false;
    bool port_seen_ = false;
    // Stays at 65536 or below, so the multiplication by ten cannot overflow.
    unsigned long port_value_ = 0;
    // Selects which of the two path stores below run() uses for the result.
    bool opaque_path_ = false;
    std::string opaque_path_text_;
    std::vector<std::string> segments_;
};

}  // namespace

Result<Url> parse_url(std::string_view text) {
    // The limit applies to the raw input, before stripping, and spares overlong text the scan and
    // the copy.
    if (text.size() > kMaxUrlLength) return fail("URL too long");
    if (!is_valid_utf8(text)) return fail("URL is not valid UTF-8");
    // Stripping removes only ASCII bytes, so the text remains valid UTF-8 after the check above.
    return UrlParser(strip_input(text)).run();
}

}  // namespace shell

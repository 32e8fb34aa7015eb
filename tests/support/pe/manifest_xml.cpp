/*
 * Parses a document by recursive descent in a single forward pass over the text. document() reads
 * the root through element(), which calls itself for children and attribute() for its attributes;
 * all of them advance the shared position at_. The first failure ends the parse and is handed up
 * unchanged, with the byte position where it arose.
 */
#include "pe/manifest_xml.h"

namespace pe {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Bytes from 0x80 up count as name characters, which keeps multi-byte UTF-8 names whole. The cast
// is needed because char may be signed, and such bytes would then compare as negative. No stricter
// rule applies to a name's first character.
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// Views the caller's text, which must outlive the parser; the tree it returns holds its own
// strings.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    shell::Result<XmlElement> document() {
        skip_space();
        auto root = element(1);
        if (!root) return root;
        skip_space();
        if (at_ != text_.size()) return error("content after the root element");
        return root;
    }

private:
    // Expects at_ on the "<" and leaves it just past the element's last ">". The root has depth 1,
    // so with kMaxDepth at 16 a seventeenth level is refused, which also bounds the recursion.
    shell::Result<XmlElement> element(int depth) {
        if (depth > kMaxDepth) return error("elements nested too deeply");
        if (!take('<')) return error("expected an element");
        if (peek() == '?') return error("declaration or processing instruction");
        if (peek() == '!') return error("comment, DOCTYPE or CDATA section");
        XmlElement element;
        element.name = name();
        if (element.name.empty()) return error("element without a name");
        for (;;) {
            // Remembered because space is optional before "/" or ">" but required before an
            // attribute: a="1"b="2" fails at the b.
            const bool spaced = skip_space();
            if (take('/')) {
                if (!take('>')) return error("expected \">\" after \"/\"");
                // A self-closing element has no content or end tag, so the child loop is skipped.
                return element;
            }
            if (take('>')) break;
            if (!spaced) return error("expected white space before an attribute");
            // The local variable hides the method of the same name, hence this->; the same goes
            // for element further down.
            auto attribute = this->attribute();
            if (!attribute) return shell::fail(attribute.error());
            for (const auto& [name, value] : element.attributes) {
                if (name == attribute->first) return error("attribute " + name + " given twice");
            }
            element.attributes.push_back(std::move(*attribute));
        }
        for (;;) {
            skip_space();
            if (at_ == text_.size()) return error("element " + element.name + " is not closed");
            if (peek() != '<') return error("text inside element " + element.name);
            // Looks one character past the "<" without consuming it, since a child's own call to
            // element() must still find that "<".
            if (peek(1) == '/') break;
            auto child = this->element(depth + 1);
            if (!child) return child;
            element.children.push_back(std::move(*child));
        }
        // Steps over the "</" seen by the loop. The name after it is read in full before
        // comparing, so "</ab>" does not close "a".
        at_ += 2;
        if (name() != element.name) return error("end tag does not match " + element.name);
        skip_space();
        if (!take('>')) return error("expected \">\" to end the end tag");
        return element;
    }

    shell::Result<std::pair<std::string, std::string>> attribute() {
        std::string key = name();
        if (key.empty()) return error("expected an attribute name");
        skip_space();
        if (!take('=')) return error("expected \"=\" after " + key);
        skip_space();
        const char quote = peek();
        if (quote != '"' && quote != '\'') return error("attribute " + key + " is not quoted");
        // Skips the opening quote. Only the same kind of quote ends the value, so "it's" keeps its
        // apostrophe.
        ++at_;
        std::string value;
        for (;;) {
            if (at_ == text_.size()) return error("attribute " + key + " is not closed");
            const char c = text_[at_++];
            if (c == quote) break;
            if (c == '<') return error("\"<\" in attribute " + key);
            if (c == '&') {
                auto decoded = entity();
                if (!decoded) return shell::fail(decoded.error());
                value += *decoded;
            } else {
                value += c;
            }
        }
        return std::pair{std::move(key), std::move(value)};
    }

    // Called with at_ just past the "&". Only the five named entities are known; a numeric
    // reference such as "&#38;" is an error. The decoded character is not scanned again, so
    // "&amp;lt;" becomes the text "&lt;".
    shell::Result<char> entity() {
        constexpr std::pair<std::string_view, char> kEntities[] = {
            {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
        for (const auto& [name, c] : kEntities) {
            if (text_.substr(at_).starts_with(name)) {
                at_ += name.size();
                return c;
            }
        }
        return error("unknown entity reference");
    }

    std::string name() {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_name_char(text_[at_])) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    bool skip_space() {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
        return at_ != start;
    }

    // Gives '\0' past the end, so callers can test for a character without a bounds check. A NUL
    // byte in the text looks the same, which is why the loops detect the end by comparing at_ with
    // the size.
    char peek(std::size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }

    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }

    // Reports the current position, counted from 0, which may already be past the offending
    // character.
    shell::Failure error(const std::string& what) const {
        return shell::fail(what + " at byte " + std::to_string(at_));
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

shell::Result<XmlElement> parse_xml_document(std::string_view text) {
    return Parser(text).document();
}

}  // namespace pe

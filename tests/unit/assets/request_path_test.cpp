/*
 * Checks how requested_file_name turns a request URL or path into the file name to look up,
 * dropping the origin, query and fragment.
 */
#include "shell/core/assets/request_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace shell {
namespace {

struct TextCase {
    std::string_view input;
    std::string_view expected;
};

TEST(RequestedFileName, NormalisesThePathAfterTheOrigin) {
    // One trailing slash is removed before decoding, so /a// gives a/ and /a%2F keeps its decoded
    // slash. A path of two slashes ends up empty and, unlike a single slash, is not replaced by
    // index.html.
    const TextCase cases[] = {
        {"", "index.html"},
        {"/", "index.html"},
        {"velinor://localhost", "index.html"},
        {"velinor://localhost/", "index.html"},
        {"velinor://localhost?x=1", "index.html"},
        {"https://velinor.localhost:8080/a/b", "a/b"},
        {"velinor://localhost/a/b/c/?q=1#f", "a/b/c"},
        {"/a?b#c", "a"},
        {"/a#b?c", "a"},
        {"/a//", "a/"},
        {"//", ""},
        {"/%2F", "/"},
        {"/%2F%2F", "//"},
        {"/a%2F", "a/"},
        {"relative/path", "relative/path"},
        {"/x://y", "x://y"},
        {"/caf%C3%A9.html", "caf\xC3\xA9.html"},
        {"/%FF", "\xEF\xBF\xBD"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(requested_file_name(c.input), c.expected);
    }
}

}  // namespace
}  // namespace shell

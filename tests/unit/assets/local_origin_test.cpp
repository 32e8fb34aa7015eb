/*
 * Checks how serve_local_origin turns a request into an embedded file, a content type and headers.
 * Some tests use the table generated into the build, others a FixtureTable filled with bodies that
 * are compressed on the spot and decompressed again by the code under test. Together they cover
 * the order of the candidates, the decoding of names, damaged streams and the choice of content
 * type. A FixtureTable owns the bytes its table points to, so it must live as long as the table is
 * used.
 */
#include "shell/core/assets/local_origin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "embed_files/brotli_encoder.h"
#include "generated/embedded_file_table.h"
#include "shell/core/assets/brotli_decoder.h"

namespace shell {
namespace {

constexpr std::string_view kOrigin = "velinor://localhost";

std::vector<std::uint8_t> bytes_from(std::string_view text) { return {text.begin(), text.end()}; }

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::uint8_t> compressed(std::string_view text) {
    return embed_files::compress_brotli(bytes_from(text)).value();
}

// Reads in binary mode so that no line ending is translated before the byte comparison. If the
// file is missing, the failure is recorded and the result is empty.
std::vector<std::uint8_t> read_start_page() {
    std::ifstream stream(VELINOR_START_PAGE_PATH, std::ios::binary);
    EXPECT_TRUE(stream) << "cannot open " << VELINOR_START_PAGE_PATH;
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Finds the first header whose name matches without regard to letter case. The four-iterator
// std::equal also compares lengths, so a prefix does not match, and the unsigned char parameters
// keep std::tolower away from negative values, where it is undefined.
std::optional<std::string> header(const AssetResponse& response, std::string_view name) {
    const auto same_name = [&](const auto& entry) {
        return std::equal(
            entry.first.begin(), entry.first.end(), name.begin(), name.end(),
            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    const auto found = std::find_if(response.headers.begin(), response.headers.end(), same_name);
    if (found == response.headers.end()) return std::nullopt;
    return found->second;
}

// A table whose spans point into streams this object owns.
class FixtureTable {
public:
    FixtureTable() = default;
    // A copied table would still point into the streams of the original.
    FixtureTable(const FixtureTable&) = delete;
    FixtureTable& operator=(const FixtureTable&) = delete;

    FixtureTable& add(std::string key, std::string_view body) {
        return add_stream(std::move(key), compressed(body));
    }
    FixtureTable& add_stream(std::string key, std::vector<std::uint8_t> stream) {
        // The stream is stored first, and the table then refers to the stored copy. Adding a key
        // again redirects its entry, while the old stream simply stays in the deque.
        table_.files.insert_or_assign(std::move(key), streams_.emplace_back(std::move(stream)));
        return *this;
    }
    const EmbeddedFileTable& table() const { return table_; }

private:
    // A deque leaves its elements in place when it grows at the end, so spans handed out earlier
    // stay valid.
    std::deque<std::vector<std::uint8_t>> streams_;
    EmbeddedFileTable table_;
};

TEST(GeneratedTable, HoldsOnlyTheStartPageAndNoHashes) {
    const EmbeddedFileTable table = generated::embedded_file_table();
    ASSERT_EQ(table.files.size(), 1u);
    EXPECT_EQ(table.files.begin()->first, "/index.html");
    EXPECT_TRUE(table.global_hashes.empty());
    EXPECT_TRUE(table.html_hashes.empty());
}

// Compares with the front-end file as it is on disk when the test runs, so a table generated from
// an older page fails.
TEST(GeneratedTable, StartPageDecompressesToTheFrontEndFile) {
    const EmbeddedFileTable table = generated::embedded_file_table();
    const auto page = decompress_brotli(table.files.at("/index.html"));
    ASSERT_TRUE(page) << page.error().text;
    EXPECT_EQ(*page, read_start_page());
}

struct StartPageCase {
    std::string_view request;
    std::string_view content_type;
};

// The table holds one file, so every path falls back to it with status 200, even undecodable names
// such as /%FF. The type still depends on the request: .svg yields image/svg+xml in either letter
// case and with a query behind it, while .css and .json yield text/html for this page.
TEST(LocalOrigin, EveryPathOfTheRealTableIsAnsweredWithTheStartPage) {
    const EmbeddedFileTable table = generated::embedded_file_table();
    const std::vector<std::uint8_t> page = read_start_page();
    const StartPageCase cases[] = {
        {"velinor://localhost", "text/html"},
        {"velinor://localhost/", "text/html"},
        {"", "text/html"},
        {"/", "text/html"},
        {"/index.html", "text/html"},
        {"velinor://localhost/index.html", "text/html"},
        {"/index", "text/html"},
        {"/documents/create", "text/html"},
        {"/a/b/c/?q=1#f", "text/html"},
        {"velinor://localhost/a/b/c/?q=1#f", "text/html"},
        {"/?only=query", "text/html"},
        {"/%FF", "text/html"},
        {"/%C3%A1", "text/html"},
        {"/%E1%80", "text/html"},
        {"/style.css", "text/html"},
        {"/data.json", "text/html"},
        {"/icon.svg", "image/svg+xml"},
        {"/images/logo.SVG?v=2", "image/svg+xml"},
    };
    for (const StartPageCase& c : cases) {
        SCOPED_TRACE(c.request);
        const AssetResponse response = serve_local_origin(table, c.request, kOrigin);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.content_type, c.content_type);
        EXPECT_EQ(header(response, "Content-Type"), c.content_type);
        EXPECT_EQ(response.body, page);
    }
}

TEST(LocalOrigin, AllowsTheRequestingOriginAndSendsNoContentSecurityPolicy) {
    const EmbeddedFileTable table = generated::embedded_file_table();
    // Two different origins show that the header repeats the caller's origin and is not a
    // constant.
    for (const std::string_view origin : {"velinor://localhost", "https://www.velinor.sk"}) {
        SCOPED_TRACE(origin);
        const AssetResponse response = serve_local_origin(table, "/", origin);
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(header(response, "Content-Security-Policy"), std::nullopt);
        // The two are Content-Type and Access-Control-Allow-Origin; the count catches any header
        // added later.
        EXPECT_EQ(response.headers.size(), 2u);
    }
}

struct BodyCase {
    std::string_view request;
    std::string_view body;
};

void expect_bodies(const EmbeddedFileTable& table, std::initializer_list<BodyCase> cases) {
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.request);
        const AssetResponse response = serve_local_origin(table, c.request, kOrigin);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(text_of(response.body), c.body);
    }
}

// Each name lacks one more candidate than the one before. /a exists as it is; /b does not, so
// /b.html wins over /b/index.html; /c has only its index; /d has nothing and gets the start page.
// A trailing slash or a query changes nothing, but letter case does: /A is not /a.
TEST(LocalOrigin, TriesThePathThenHtmlThenIndexThenTheStartPage) {
    FixtureTable fixture;
    fixture.add("/a", "<p>a</p>")
        .add("/a.html", "<p>a.html</p>")
        .add("/a/index.html", "<p>a/index.html</p>")
        .add("/b.html", "<p>b.html</p>")
        .add("/b/index.html", "<p>b/index.html</p>")
        .add("/c/index.html", "<p>c/index.html</p>")
        .add("/index.html", "<p>start</p>");
    expect_bodies(fixture.table(), {
                                       {"/a", "<p>a</p>"},
                                       {"/a/", "<p>a</p>"},
                                       {"/a.html", "<p>a.html</p>"},
                                       {"/b", "<p>b.html</p>"},
                                       {"/b/?x=1", "<p>b.html</p>"},
                                       {"/c", "<p>c/index.html</p>"},
                                       {"/c/index", "<p>c/index.html</p>"},
                                       {"/d", "<p>start</p>"},
                                       {"/A", "<p>start</p>"},
                                       {"/a/b", "<p>start</p>"},
                                   });
}

// Names are percent-decoded once and then read as UTF-8, with U+FFFD in place of invalid parts.
// The cut-off sequence E1 80 becomes one replacement, while C0 AF becomes two. An invalid escape
// stays literal, so /%zz finds the "%zz" entry, and so does /%25zz, whose result is not decoded
// again.
TEST(LocalOrigin, LooksUpTheDecodedName) {
    FixtureTable fixture;
    fixture.add("/\xC3\xA1", "a-acute")
        .add("/\xEF\xBF\xBD", "one replacement")
        .add("/\xEF\xBF\xBD\xEF\xBF\xBD", "two replacements")
        .add("/a b", "space")
        .add("/%zz", "literal percent")
        .add("/index.html", "start");
    expect_bodies(fixture.table(), {
                                       {"/%C3%A1", "a-acute"},
                                       {"/\xC3\xA1", "a-acute"},
                                       {"/%c3%a1", "a-acute"},
                                       {"/%FF", "one replacement"},
                                       {"/\xFF", "one replacement"},
                                       {"/%E1%80", "one replacement"},
                                       {"/%C0%AF", "two replacements"},
                                       {"/a%20b", "space"},
                                       {"/%zz", "literal percent"},
                                       {"/%25zz", "literal percent"},
                                       {"/%C3", "one replacement"},
                                   });
}

// A damaged entry counts as absent, and the search goes on. All three candidates for /x are
// damaged, so it gets the start page; /z is damaged too, but /z.html is whole and is served.
TEST(LocalOrigin, SkipsDamagedEntries) {
    std::vector<std::uint8_t> truncated = compressed("<p>x.html</p>");
    truncated.pop_back();
    std::vector<std::uint8_t> extended = compressed("<p>x/index.html</p>");
    // A complete stream followed by one extra byte counts as damaged too.
    extended.push_back(0);

    FixtureTable fixture;
    fixture.add_stream("/x", bytes_from("not a Brotli stream"))
        .add_stream("/x.html", truncated)
        .add_stream("/x/index.html", extended)
        .add_stream("/y", {})
        .add_stream("/z", bytes_from("not a Brotli stream"))
        .add("/z.html", "<p>z.html</p>")
        .add("/index.html", "<p>start</p>");
    expect_bodies(fixture.table(),
                  {{"/x", "<p>start</p>"}, {"/y", "<p>start</p>"}, {"/z", "<p>z.html</p>"}});
}

// The start page is the last candidate for any path, so once it is damaged even /other has nothing
// left to serve. The answer still carries the allowed origin.
TEST(LocalOrigin, AnswersNotFoundWhenEveryCandidateIsDamaged) {
    std::vector<std::uint8_t> damaged = compressed("<p>start</p>");
    damaged.resize(damaged.size() / 2);
    FixtureTable fixture;
    fixture.add_stream("/index.html", damaged);

    for (const std::string_view request : {"/", "/index.html", "/other"}) {
        SCOPED_TRACE(request);
        const AssetResponse response = serve_local_origin(fixture.table(), request, kOrigin);
        EXPECT_EQ(response.status, kNotFoundStatus);
        EXPECT_EQ(response.content_type, "text/plain");
        EXPECT_EQ(text_of(response.body), kNotFoundBody);
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), kOrigin);
    }
    // An empty table ends the same way as one whose entries are all damaged.
    EXPECT_EQ(serve_local_origin(EmbeddedFileTable{}, "/", kOrigin).status, kNotFoundStatus);
}

struct TypeCase {
    std::string_view request;
    std::string_view content_type;
};

// The name asked for decides, not the one found: /notes.txt is answered from /index.html yet typed
// text/plain. A signature in the body goes first, so /image.bin becomes image/png by its leading
// bytes, and an unknown extension such as .xyz ends as text/html.
TEST(LocalOrigin, TakesTheExtensionFromTheRequestedName) {
    FixtureTable fixture;
    fixture.add("/index.html", "plain words")
        .add("/logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
        .add("/page.txt", "<html><body></body></html>")
        .add("/app.js", "console.log(1);")
        .add("/image.bin", "\x89PNG\r\n\x1A\n rest");
    const TypeCase cases[] = {
        {"/notes.txt", "text/plain"},  // found as index.html, named .txt
        {"/", "text/html"},            // "index.html": plain text, extension html
        {"/logo.svg", "image/svg+xml"},
        {"/page.txt", "text/html"},  // a recognised signature outranks the extension
        {"/app.js", "text/javascript"},
        {"/image.bin", "image/png"},
        {"/unknown.xyz", "text/html"},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(serve_local_origin(fixture.table(), c.request, kOrigin).content_type,
                  c.content_type);
    }
}

}  // namespace
}  // namespace shell

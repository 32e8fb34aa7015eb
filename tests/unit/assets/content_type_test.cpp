/*
 * Pins down how a content type is picked from a body's bytes and from a file name. sniff_mime_type
 * sees the bytes alone and may yield no type, while choose_content_type adds the name and returns
 * a type in every case listed. Both tables hold literal bodies that bytes_of turns into byte
 * vectors.
 */
#include "shell/core/assets/content_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/assets/mime_sniffer.h"

namespace shell {
namespace {

using namespace std::string_view_literals;

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

struct SniffCase {
    std::string_view body;
    std::optional<std::string_view> type;
};

TEST(MimeSniffer, RecognisesSignatures) {
    // The sv suffix keeps NUL bytes inside a body, since a plain literal would end at its first
    // NUL. The MP4 literals are split after the size because f is a hex digit and would join the
    // \x18 escape. That size counts the whole box: 0x18 is 24, six groups of four bytes.
    const SniffCase cases[] = {
        {"<!doctype html>\n<html>", "text/html"},
        {" \t\r\n<HTML lang=\"sk\">", "text/html"},
        {"<b>bold</b>", "text/html"},
        {"<!-- note -->", "text/html"},
        {"<p>", "text/html"},
        {"<br>", "text/html"},
        {"<bx>", "text/plain"},  // "<B" must be followed by a space or ">"
        {"<p", "text/plain"},    // nothing terminates the tag
        {"x<html>", "text/plain"},
        {"<?xml version=\"1.0\"?>", "text/xml"},
        {"%PDF-1.7", "application/pdf"},
        {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv, "image/png"},
        {"GIF89a\1\0", "image/gif"},
        {"\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"RIFF\x10\0\0\0WEBPVP8 "sv, "image/webp"},
        {"RIFF\x10\0\0\0WAVEfmt "sv, std::nullopt},
        {"\0\0\1\0\1\0"sv, "image/x-icon"},
        {"wOF2\0\1\0\0"sv, "font/woff2"},
        {"\0\0\0\x18"
         "ftypisom\0\0\0\0mp41mp42"sv,
         "video/mp4"},
        {"\0\0\0\x10"
         "ftypqt  \0\0\0\0"sv,
         std::nullopt},
        {"\x1A\x45\xDF\xA3\x9F\x42\x82\x84webm"sv, "video/webm"},
        {"\xEF\xBB\xBF\x01binary after a BOM"sv, "text/plain"},
        {"plain words\n", "text/plain"},
        {"", "text/plain"},
        {"\x02\x03\x04", std::nullopt},
        {"escape \x1B is text", "text/plain"},
        {"substitute \x1A is not", std::nullopt},
    };
    for (const SniffCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.body)));
        EXPECT_EQ(sniff_mime_type(bytes_of(c.body)), c.type);
    }
}

TEST(MimeSniffer, ReadsOnlyTheStartOfTheBody) {
    std::string body(2000, 'a');
    // A NUL at offset 1800 changes nothing while one at 100 leaves no type, so the inspected
    // prefix must end between those offsets.
    body[1800] = '\0';
    EXPECT_EQ(sniff_mime_type(bytes_of(body)), "text/plain");
    body[100] = '\0';
    EXPECT_EQ(sniff_mime_type(bytes_of(body)), std::nullopt);
}

struct ChoiceCase {
    std::string_view name;
    std::string_view body;
    std::string_view type;
};

TEST(ContentType, ExtensionDecidesForSvgUnknownAndPlainText) {
    // An svg extension, in whatever letter case, beats even a PNG signature. Otherwise a
    // recognised signature wins; the extension counts when sniffing gives plain text or nothing,
    // and an unknown or empty one falls back to text/html.
    const ChoiceCase cases[] = {
        {"logo.svg", "<svg/>", "image/svg+xml"},
        {"logo.svg", "<html>", "image/svg+xml"},
        {"dir/LOGO.Svg", "\x89PNG\r\n\x1A\n", "image/svg+xml"},
        {"app.js", "let a = 1;", "text/javascript"},
        {"style.css", "body {}", "text/css"},
        {"font.woff2", "\x02\x03", "font/woff2"},
        {"readme.txt", "words", "text/plain"},
        {"readme.txt", "<html>", "text/html"},
        {"photo.txt", "GIF87a", "image/gif"},
        {"documents/create", "words", "text/html"},
        {"archive.tar.xyz", "\x02\x03", "text/html"},
        {"trailing.", "words", "text/html"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose_content_type(c.name, bytes_of(c.body)), c.type);
    }
}

}  // namespace
}  // namespace shell

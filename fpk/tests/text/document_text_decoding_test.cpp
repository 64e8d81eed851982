// Decoding classic text documents from UTF-8 (with or without byte-order marks) or marked UTF-16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fpk/text/document_text_decoding.hpp"

namespace {

using kelvane_fpk::io::IoErrorKind;
using kelvane_fpk::text::decode_source_document_text;

std::vector<std::byte> bytes(std::string_view raw) {
    std::vector<std::byte> out;
    for (const char c : raw)
        out.push_back(static_cast<std::byte>(c));
    return out;
}

TEST(DocumentTextDecoding, DecodesUtf8AndMarkedUtf16) {
    using namespace std::string_literals;
    struct Case {
        std::string raw;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"A", "A"},
        {"\xFF\xFE", ""},
        {"\xFF\xFE"
         "A\0B\0"s,
         "AB"},
        {"\xFE\xFF\0A\0B"s, "AB"},
        {"\xFF\xFE\xFF\xFE"
         "A\0"s,
         "\xEF\xBB\xBF"
         "A"},                                              // a second mark stays as U+FEFF
        {"\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},  // a surrogate pair
        {"\xEF\xBB\xBF\xEF\xBB\xBF<a/>", "<a/>"},           // every leading mark goes
        {"<a>\xEF\xBB\xBF</a>", "<a>\xEF\xBB\xBF</a>"},     // an inner one stays
        {"<\0"s, "<\0"s},                                   // UTF-16 without a mark is read as UTF-8
        {"\xC3\x84rger", "\xC3\x84rger"},
    };
    for (const Case& c : cases) {
        const auto text = decode_source_document_text(bytes(c.raw));
        ASSERT_TRUE(text.has_value()) << c.raw << ": " << text.error().message;
        EXPECT_EQ(*text, c.text);
    }
}

TEST(DocumentTextDecoding, RefusesMalformedText) {
    using namespace std::string_literals;
    struct Case {
        std::string raw;
        std::string message;
    };
    const Case cases[] = {
        {"\xFF\xFE\x41", "odd byte count after UTF-16 byte-order mark"},
        {"\xFF\xFE\x00\xD8\x41\x00"s, "invalid utf-16: lone surrogate found"},
        {"\xFE\xFF\xDC\x00"s, "invalid utf-16: lone surrogate found"},
        {"\xFF\xFE\x00\xD8"s, "invalid utf-16: lone surrogate found"},
        {"\xC3\x28", "invalid utf-8 sequence of 1 bytes from index 0"},
        {"\x41\xC3", "incomplete utf-8 byte sequence from index 1"},
        {"ab\xF0\x90\x80\x41", "invalid utf-8 sequence of 3 bytes from index 2"},
        {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // overlong
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // a surrogate
        {"x\xE2\x82", "incomplete utf-8 byte sequence from index 1"},
        {"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0"},
        // Positions after long ASCII runs, inside and at the end of a run read several bytes at a time.
        {"<root>abcdefgh\xC3\xA9ij\xFFxyz", "invalid utf-8 sequence of 1 bytes from index 18"},
        {"0123456789abcde\xE2\x82", "incomplete utf-8 byte sequence from index 15"},
    };
    for (const Case& c : cases) {
        const auto text = decode_source_document_text(bytes(c.raw));
        ASSERT_FALSE(text.has_value()) << c.message;
        EXPECT_EQ(text.error().kind, IoErrorKind::InvalidData);
        EXPECT_EQ(text.error().message, c.message);
    }
}

}  // namespace

#pragma once
// Small helpers of the server: random ids and tokens, hashing, base64url, text checks, pictures.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace backend::util {

std::string RandomHex(std::size_t bytes);       // upper-case hex
std::string RandomToken();                      // 32 random bytes, base64url
std::string HashHex(std::string_view text);     // BLAKE2b-256, lower-case hex
std::string Base64Url(std::string_view bytes);  // no padding
bool FromBase64Url(std::string_view text, std::string& out);
std::string LowerAscii(std::string_view text);

// Valid UTF-8 without control characters; `count` receives the number of code points.
bool CleanUtf8(std::string_view text, std::size_t& count);
// Valid UTF-8 (control characters allowed).
bool ValidUtf8(std::string_view text);
// Appends `text` as a quoted JSON string, byte for byte as the JSON library writes valid UTF-8 (non-ASCII kept);
// false, with nothing appended, for text it leaves to the library: invalid UTF-8 or a control character
// without a short escape.
bool AppendJsonString(std::string& out, std::string_view text);

// "dd.MM.yyyy HH:mm:ss" in UTC.
std::string FormatUtc(std::int64_t unixSeconds);

// A width x height PNG of one colour with a darker square in the middle.
std::string SolidPng(int width, int height, unsigned char r, unsigned char g, unsigned char b);

// The relay's data field: entries "key∀valueΣ" concatenated, where "∀", "Σ" and "\" inside a key or value are
// written behind a "\" (a "\" before any other character, or a further "∀" in a value, stands as it is).
// False for an unterminated entry or an empty key.
bool ParseRelayData(std::string_view data, std::vector<std::pair<std::string, std::string>>& entries);

// Decoded pairs of an URL-encoded form ("a=1&b=2"), in order.
std::vector<std::pair<std::string, std::string>> ParseForm(std::string_view body);

}  // namespace backend::util

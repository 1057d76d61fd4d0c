#pragma once
// AES-128-CBC (PKCS#7) save-file cipher with Base64 text. Key and IV are settings: see Configure and
// the fields saveCipherKey and saveCipherIV of the data asset "FoundationSettings".
#include <optional>
#include <string>
#include <string_view>

class EncryptionAndDecryption {
public:
    // Base64 cipher text, or nothing on failure (logged).
    static std::optional<std::string> Encrypt(std::string_view plainText);
    // Plain text, or "-" on any failure or when the result holds a character outside ASCII.
    static std::string Decrypt(std::string_view plainText);
    static bool HasNonASCIIChars(std::string_view str);

    // Replaces the key and IV (16 ASCII characters each).
    static void Configure(std::string securityKey, std::string securityIV);
    static const std::string& SecurityKey();
    static const std::string& SecurityIV();

private:
    static void EnsureLoaded();
};

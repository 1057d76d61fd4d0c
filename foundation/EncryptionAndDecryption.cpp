/*
 * Turns text into Base64-wrapped AES-128-CBC ciphertext and back. Both directions fetch the key
 * and IV through EnsureLoaded, which reads them from the settings on first use unless Configure
 * has supplied them, and then share Run for the cipher work. Run reports trouble by throwing; the
 * public calls catch that and return an empty optional from Encrypt or "-" from Decrypt.
 */
#include "foundation/EncryptionAndDecryption.h"

#include <memory>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>

#include "foundation/Base64.h"
#include "foundation/FoundationSettings.h"
#include "platform/engine/Log.h"

namespace {

struct CipherState {
    bool loaded = false;
    std::string key;
    std::string iv;
};

CipherState& State() {
    // A local static is built on first call, so the state is ready even if it is needed while
    // other globals are still being initialised.
    static CipherState state;
    return state;
}

struct CryptoError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string OpenSslMessage() {
    unsigned long e = ERR_get_error();
    if (e == 0) return "cipher failure";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    // Only the oldest queued error is reported; the rest are dropped so they cannot be mistaken
    // for the cause of a later failure.
    ERR_clear_error();
    return buf;
}

std::string Run(bool encrypt, std::string_view input, const std::string& key, const std::string& iv) {
    // AES-128 takes a 16-byte key and CBC an IV of one 16-byte block. OpenSSL gets bare pointers
    // and cannot check the lengths itself.
    if (key.size() != 16) throw CryptoError("Specified key is not a valid size for this algorithm.");
    if (iv.size() != 16) throw CryptoError("Specified initialization vector (IV) does not match the block size for this algorithm.");
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) throw CryptoError(OpenSslMessage());
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        throw CryptoError(OpenSslMessage());
    // Leaves room for padding, which adds 1 to 16 bytes: 16 bytes of input encrypt to 32. The
    // string is cut to the real length at the end.
    std::string out(input.size() + 32, '\0');
    int len = 0, total = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(input.data()), static_cast<int>(input.size())) != 1)
        throw CryptoError(OpenSslMessage());
    total = len;
    // Writes the last block after what Update produced. When decrypting, this is where a wrong key
    // or damaged data usually shows, as bad padding.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        throw CryptoError("Padding is invalid and cannot be removed.");
    total += len;
    out.resize(static_cast<std::size_t>(total));
    return out;
}

}  // namespace

void EncryptionAndDecryption::Configure(std::string securityKey, std::string securityIV) {
    auto& s = State();
    s.key = std::move(securityKey);
    s.iv = std::move(securityIV);
    // Marks the values as present, so EnsureLoaded will not replace them with those from the
    // settings.
    s.loaded = true;
}

void EncryptionAndDecryption::EnsureLoaded() {
    auto& s = State();
    if (s.loaded) return;
    auto settings = FoundationSettings::Get();
    s.key = settings.saveCipherKey;
    s.iv = settings.saveCipherIV;
    s.loaded = true;
}

const std::string& EncryptionAndDecryption::SecurityKey() {
    EnsureLoaded();
    return State().key;
}

const std::string& EncryptionAndDecryption::SecurityIV() {
    EnsureLoaded();
    return State().iv;
}

// Failures are logged here, unlike in Decrypt, which returns its marker silently.
std::optional<std::string> EncryptionAndDecryption::Encrypt(std::string_view plainText) {
    try {
        return base64::Encode(Run(true, plainText, SecurityKey(), SecurityIV()));
    } catch (const CryptoError& e) {
        engine::LogError(std::string("A Cryptographic error occurred: ") + e.what());
    } catch (const std::exception& e) {
        engine::LogError(std::string("An error occurred: ") + e.what());
    }
    return std::nullopt;
}

std::string EncryptionAndDecryption::Decrypt(std::string_view plainText) {
    try {
        std::string text(plainText);
        std::size_t count = 0;
        for (char c : text) {
            if (c != ' ') ++count;
        }
        // Restores padding that was left off: "TQ" counts 2 and becomes "TQ==". A remainder of 1
        // would get three signs, which Decode rejects, so the result is "-".
        if (count % 4 != 0) text.append(4 - count % 4, '=');
        auto bytes = base64::Decode(text);
        if (!bytes) return "-";
        std::string plain = Run(false, *bytes, SecurityKey(), SecurityIV());
        // A wrong key can by chance leave valid padding, but its output will usually contain bytes
        // of 0x80 or above. As a result only pure ASCII text is ever returned.
        if (HasNonASCIIChars(plain)) return "-";
        return plain;
    } catch (const std::exception&) {
        return "-";
    }
}

bool EncryptionAndDecryption::HasNonASCIIChars(std::string_view str) {
    for (char c : str) {
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    }
    return false;
}

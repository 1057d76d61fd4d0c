#pragma once
// A self-signed certificate for 127.0.0.1, written as PEM files (for HTTPS tests).
#include <filesystem>

namespace sdktest {

// Writes cert.pem and key.pem into `folder`; false when OpenSSL fails.
bool MakeSelfSignedCert(const std::filesystem::path& folder);

}  // namespace sdktest

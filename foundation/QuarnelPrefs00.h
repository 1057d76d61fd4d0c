#pragma once
// A wrapper over the preference store behind a password-and-salt setting whose cipher steps pass the
// text through unchanged. The password and salt come from the data asset "FoundationSettings".
#include <string>
#include <vector>

class QuarnelPrefs00 {
public:
    static void DeleteAll();
    static void DeleteKey(const std::string& key);
    static float GetFloat(const std::string& key);
    static float GetFloat(const std::string& key, float defaultValue, bool isDecrypt);
    static int GetInt(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue, bool isDecrypt);
    static std::string GetString(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static std::string GetRowString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void Save();
    static void SetString(const std::string& key, const std::string& value);
    // Stored as text; GetFloat reads it back.
    static void SetFloat(const std::string& key, float value);
    static void SetInt(const std::string& key, int value);
    static void Initialize(const std::string& newPassword, const std::string& newSalt);
    static std::vector<unsigned char> GetIV();
    static std::string Encrypt(const std::string& strPlain, const std::string& password) { return strPlain; }
    static std::string Decrypt(const std::string& strEncript, const std::string& password) { return strEncript; }

    static const std::string& strPassword();
    static const std::string& strSalt();
    static bool hasSetPassword();

private:
    static void PasswordTest();
};

// Developer tool: wipes the preference store and writes a fixed test state.
class TestPrefs {
public:
    static void SetPrefs();
};

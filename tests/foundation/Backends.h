#pragma once
// A backend of the facade for tests that records each page and answers as told.
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "online/PlayFabManager.h"

namespace testworld {

class RecordingBackend : public PlayFabBackend {
public:
    bool loggedIn = true;
    bool deferred = false;  // hold answers until Release()
    int failPage = -1;      // the page (counted from 0 over the whole run) that fails
    std::vector<std::vector<std::pair<std::string, std::string>>> pages;
    std::map<std::string, std::string> stored;
    std::deque<std::function<void()>> waiting;

    bool IsClientLoggedIn() const override { return loggedIn; }
    void UpdateUserData(const std::vector<std::pair<std::string, std::string>>& entries, Done done) override {
        pages.push_back(entries);
        bool ok = static_cast<int>(pages.size()) - 1 != failPage;
        if (ok)
            for (const auto& [k, v] : entries) stored[k] = v;
        auto finish = [done, ok] {
            backend::Error refused{1001, "AccountNotFound", "refused"};
            done(ok, ok ? backend::Error{} : refused);
        };
        if (deferred)
            waiting.push_back(finish);
        else
            finish();
    }
    void GetUserData(const std::string&, const std::vector<std::string>& keys, DataDone done) override {
        std::map<std::string, std::string> out;
        for (const auto& k : keys)
            if (auto it = stored.find(k); it != stored.end()) out[k] = it->second;
        done(true, out, backend::Error{});
    }
    std::vector<std::string> displayNames;
    void UpdateDisplayName(const std::string& name, Done done) override {
        displayNames.push_back(name);
        done(true, backend::Error{});
    }
    // Answers the held requests one by one (each may queue the next page).
    void Release() {
        while (!waiting.empty()) {
            auto f = waiting.front();
            waiting.pop_front();
            f();
        }
    }
};

}  // namespace testworld

// The social-network stand-in: login dialog, tokens and graph endpoints.
#include <sodium.h>

#include "platform/backend/ServerImpl.h"

namespace backend {

// The token carries the permissions its dialog granted.
std::string Server::Impl::SocialToken(const std::string& uid, const std::vector<std::string>& permissions) {
    ojson p;
    p["uid"] = uid;
    p["app"] = cfg.socialAppId;
    p["exp"] = Now() + cfg.socialTokenSeconds;
    p["scope"] = permissions;
    std::string head = "sn1." + util::Base64Url(p.dump());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(head.data()), head.size(), socialSecret.data());
    return head + "." + util::Base64Url(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

// The social user id of a valid token for this application, and the permissions it was granted.
std::optional<std::string> Server::Impl::VerifySocialToken(const std::string& token, std::vector<std::string>* permissions) {
    auto dot = token.rfind('.');
    if (token.size() > 4096 || token.rfind("sn1.", 0) != 0 || dot == std::string::npos || dot < 4) return std::nullopt;
    std::string head = token.substr(0, dot), mac, payload;
    if (!util::FromBase64Url(token.substr(dot + 1), mac) || mac.size() != crypto_auth_hmacsha256_BYTES)
        return std::nullopt;
    if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac.data()),
                                      reinterpret_cast<const unsigned char*>(head.data()), head.size(),
                                      socialSecret.data()) != 0)
        return std::nullopt;
    if (!util::FromBase64Url(head.substr(4), payload)) return std::nullopt;
    json p = json::parse(payload, nullptr, false);
    if (!p.is_object() || !p.value("uid", json()).is_string() || p.value("app", "") != cfg.socialAppId ||
        !p.value("exp", json()).is_number_integer() || p["exp"].get<std::int64_t>() <= Now())
        return std::nullopt;
    if (permissions) {
        permissions->clear();
        if (auto s = p.find("scope"); s != p.end() && s->is_array())
            for (const auto& v : *s)
                if (v.is_string()) permissions->push_back(v.get<std::string>());
    }
    return p["uid"].get<std::string>();
}

// A scope of the login dialog: comma-separated permission names, kept in order without repeats.
std::vector<std::string> Server::Impl::ParseScope(const std::string& scope) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= scope.size()) {
        auto end = scope.find(',', start);
        if (end == std::string::npos) end = scope.size();
        std::string name = scope.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        start = end + 1;
        if (name.empty()) continue;
        bool plain = name.size() <= 64 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '_' || c == '.' || c == ':';
        });
        if (!plain) throw GraphError{400, "Invalid scope: permission names are letters, digits, '_', '.' and ':'."};
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
        if (out.size() > 32) throw GraphError{400, "Invalid scope: at most 32 permissions."};
    }
    return out;
}

void Server::Impl::GraphReply(httplib::Response& res, const ojson& j) {
    res.status = 200;
    res.set_content(DumpJson(j), "application/json");
}

std::map<std::string, std::string> Server::Impl::Fields(const httplib::Request& req) {
    std::map<std::string, std::string> f;
    for (auto& [k, v] : req.params) f.emplace(k, v);
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
        for (auto& [k, v] : util::ParseForm(req.body)) f[k] = v;
    for (auto& [k, v] : req.files) {
        if (!util::ValidUtf8(k) || !util::ValidUtf8(v.filename))
            throw GraphError{400, "Form fields must be UTF-8 text."};
    }
    for (auto& [k, v] : f)
        if (!util::ValidUtf8(k) || !util::ValidUtf8(v)) throw GraphError{400, "Form fields must be UTF-8 text."};
    return f;
}

// The social user of the request's access token: (uid, name). A request that needs a permission the token
// was not granted is refused as the network refuses it.
std::pair<std::string, std::string> Server::Impl::GraphUser(const httplib::Request& req, const std::map<std::string, std::string>& f,
                                              const char* needs) {
    std::string token;
    std::string auth = req.get_header_value("Authorization");
    if (auth.rfind("Bearer ", 0) == 0) token = auth.substr(7);
    else if (auto it = f.find("access_token"); it != f.end()) token = it->second;
    std::vector<std::string> granted;
    auto uid = token.empty() ? std::nullopt : VerifySocialToken(token, &granted);
    if (!uid) throw GraphError{401, "Invalid OAuth access token."};
    if (needs && std::find(granted.begin(), granted.end(), needs) == granted.end())
        throw GraphError{403, std::string("(#200) Requires extended permission: ") + needs, 200, "OAuthException"};
    std::vector<DbRow> rows;
    store->Read([&](DbConn& c) { rows = c.Query("SELECT name FROM social_users WHERE uid = ?", {*uid}); });
    if (rows.empty()) throw GraphError{401, "Invalid OAuth access token."};
    return {*uid, *rows[0][0]};
}

void Server::Impl::GraphRoute(const std::string& method, const std::string& path,
                std::function<void(const httplib::Request&, httplib::Response&, std::map<std::string, std::string>&)> fn) {
    auto handler = [this, path, fn](const httplib::Request& req, httplib::Response& res) {
        Guard(path, req, res, [&] {
            try {
                if (req.body.size() > cfg.maxBodyBytes && !req.is_multipart_form_data())
                    throw GraphError{413, "Request too large."};
                auto f = Fields(req);
                fn(req, res, f);
            } catch (const GraphError& e) {
                ojson err;
                err["message"] = e.message;
                err["type"] = e.type.empty() ? "GraphMethodException" : e.type;
                err["code"] = e.code ? e.code : e.http == 401 ? 190 : 100;
                ojson j;
                j["error"] = err;
                res.status = e.http;
                res.set_content(DumpJson(j), "application/json");
            }
        });
    };
    Route(method, path, handler);
}

std::string Server::Impl::AddPost(const std::string& uid, const std::string& kind, const ojson& content) {
    std::string id;
    store->Write([&](DbConn& c) {
        auto rows = c.Query("INSERT INTO social_posts (uid, kind, content, created) VALUES (?, ?, ?, ?) RETURNING id",
                            {uid, kind, content.dump(), Now()});
        id = uid + "_" + *rows[0][0];
    });
    return id;
}

void Server::Impl::SocialRoutes() {
    // The login dialog. A user is made on first use with the secret given then; later logins need that secret.
    // The secret travels in the form body only, never in the address. Wrong secrets are counted and slowed
    // down like wrong passwords.
    auto dialog = [this](const httplib::Request& req, httplib::Response& res, std::map<std::string, std::string>& f) {
        std::string name = f.count("name") ? f["name"] : "";
        std::size_t n = 0;
        if (!util::CleanUtf8(name, n) || n < 1 || n > 50) throw GraphError{400, "name must be 1 to 50 characters."};
        if (f["client_id"] != cfg.socialAppId) throw GraphError{400, "Invalid client_id."};
        if (auto q = req.target.find('?'); q != std::string::npos)
            for (auto& [k, v] : util::ParseForm(std::string_view(req.target).substr(q + 1)))
                if (k == "secret") throw GraphError{400, "secret must be sent in the request body."};
        std::string secret = f.count("secret") ? f["secret"] : "";
        if (secret.size() < 6 || secret.size() > 128) throw GraphError{401, "A secret of 6 to 128 bytes is required."};
        // Exactly what the dialog asked for is granted.
        auto permissions = ParseScope(f.count("scope") ? f["scope"] : "");
        auto key = util::LowerAscii(name);
        std::string userScope = "social:" + key, addressScope = "address:" + req.remote_addr;
        try {
            store->Write([&](DbConn& c) { ClaimAttempt(c, addressScope, userScope); });
        } catch (const ApiError&) {
            throw GraphError{403, "Too many failed logins; try again later.", 368, "OAuthException"};
        }
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) { rows = c.Query("SELECT uid, secret_hash FROM social_users WHERE name_key = ?", {key}); });
        std::string uid;
        if (rows.empty()) {
            std::string hash = HashPassword(secret);
            uid = std::to_string(100000000000000ULL + randombytes_uniform(900000000U) * 1000000ULL +
                                 randombytes_uniform(1000000U));
            try {
                store->Write([&](DbConn& c) {
                    ReleaseAttempt(c, userScope);
                    c.Exec("INSERT INTO social_users (uid, name, name_key, score, created, secret_hash) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           {uid, name, key, nullptr, Now(), hash});
                });
            } catch (const DbError& e) {
                if (e.kind == DbError::Kind::Unique) throw GraphError{409, "That name was just taken; try again."};
                throw;
            }
        } else {
            // Users made before secrets were kept have none and cannot log in.
            bool ok = rows[0][1] && hasher->Verify(*rows[0][1], secret);
            if (!ok) {
                CountAddressFailure(addressScope);
                throw GraphError{401, "Invalid name or secret."};
            }
            uid = *rows[0][0];
            store->Write([&](DbConn& c) { ReleaseAttempt(c, userScope); });
        }
        ojson j;
        j["access_token"] = SocialToken(uid, permissions);
        j["user_id"] = uid;
        j["expires_in"] = cfg.socialTokenSeconds;
        j["permissions"] = permissions;
        GraphReply(res, j);
    };
    GraphRoute("GET", "/social/dialog/oauth", dialog);
    GraphRoute("POST", "/social/dialog/oauth", dialog);
    GraphRoute("GET", "/social/graph/me", [this](auto& req, auto& res, auto& f) {
        auto user = GraphUser(req, f);
        const std::string uid = user.first, name = user.second;
        std::string fields = f.count("fields") ? f["fields"] : "id,name";
        ojson j;
        if (fields.find("id") != std::string::npos) j["id"] = uid;
        if (fields.find("name") != std::string::npos) j["name"] = name;
        GraphReply(res, j);
    });
    GraphRoute("GET", "/social/graph/me/picture", [this](auto& req, auto& res, auto& f) {
        auto user = GraphUser(req, f);
        const std::string uid = user.first, name = user.second;
        auto dim = [&](const char* key) {
            int v = 128;
            if (f.count(key)) {
                try {
                    v = std::stoi(f[key]);
                } catch (...) {
                    throw GraphError{400, std::string(key) + " must be a number."};
                }
            }
            if (v < 1 || v > 512) throw GraphError{400, std::string(key) + " must be 1 to 512."};
            return v;
        };
        int w = dim("width"), h = dim("height");
        std::string hash = util::HashHex(uid);
        auto byte = [&](int i) { return static_cast<unsigned char>(std::stoi(hash.substr(i * 2, 2), nullptr, 16)); };
        res.status = 200;
        res.set_content(util::SolidPng(w, h, byte(0), byte(1), byte(2)), "image/png");
    });
    GraphRoute("GET", "/social/graph/app", [this](auto&, auto& res, auto&) {
        ojson j;
        j["id"] = cfg.socialAppId;
        j["name"] = cfg.socialAppName;
        j["link"] = cfg.socialAppLink;
        GraphReply(res, j);
    });
    GraphRoute("GET", "/social/graph/app/applink", [this](auto&, auto& res, auto&) {
        ojson j;
        j["url"] = cfg.socialAppLink;
        GraphReply(res, j);
    });
    GraphRoute("GET", "/social/graph/me/scores", [this](auto& req, auto& res, auto& f) {
        auto user = GraphUser(req, f);
        const std::string uid = user.first, name = user.second;
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) { rows = c.Query("SELECT score FROM social_users WHERE uid = ?", {uid}); });
        ojson data = ojson::array();
        if (!rows.empty() && rows[0][0]) {
            ojson app, e;
            app["id"] = cfg.socialAppId;
            app["name"] = cfg.socialAppName;
            e["score"] = std::stoll(*rows[0][0]);
            e["application"] = app;
            data.push_back(e);
        }
        ojson j;
        j["data"] = data;
        GraphReply(res, j);
    });
    GraphRoute("POST", "/social/graph/me/scores", [this](auto& req, auto& res, auto& f) {
        auto user = GraphUser(req, f, kPublish);
        const std::string uid = user.first, name = user.second;
        std::int64_t score = 0;
        try {
            std::size_t used = 0;
            score = std::stoll(f["score"], &used);
            if (used != f["score"].size()) throw std::invalid_argument("score");
        } catch (...) {
            throw GraphError{400, "score must be an integer."};
        }
        store->Write([&](DbConn& c) { c.Exec("UPDATE social_users SET score = ? WHERE uid = ?", {score, uid}); });
        ojson j;
        j["success"] = true;
        GraphReply(res, j);
    });
    GraphRoute("GET", "/social/graph/me/friends", [this](auto& req, auto& res, auto& f) {
        auto user = GraphUser(req, f);
        const std::string uid = user.first, name = user.second;
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) {
            rows = c.Query("SELECT u.uid, u.name FROM social_friends f JOIN social_users u ON u.uid = f.friend_uid "
                           "JOIN accounts a ON a.social_uid = u.uid WHERE f.uid = ? ORDER BY u.name",
                           {uid});
        });
        ojson data = ojson::array();
        for (auto& r : rows) {
            ojson e;
            e["id"] = *r[0];
            e["name"] = *r[1];
            data.push_back(e);
        }
        ojson summary, j;
        summary["total_count"] = data.size();
        j["data"] = data;
        j["summary"] = summary;
        GraphReply(res, j);
    });
    GraphRoute("POST", "/social/graph/me/friends", [this](auto& req, auto& res, auto& f) {
        auto user = GraphUser(req, f);
        const std::string uid = user.first, name = user.second;
        std::string other = util::LowerAscii(f["name"]);
        bool found = false;
        store->Write([&](DbConn& c) {
            auto rows = c.Query("SELECT uid FROM social_users WHERE name_key = ?", {other});
            if (rows.empty() || *rows[0][0] == uid) return;
            found = true;
            for (auto [a, b] : {std::pair{uid, *rows[0][0]}, std::pair{*rows[0][0], uid}})
                c.Exec("INSERT INTO social_friends (uid, friend_uid) VALUES (?, ?) ON CONFLICT DO NOTHING", {a, b});
        });
        if (!found) throw GraphError{404, "No such social user."};
        ojson j;
        j["success"] = true;
        GraphReply(res, j);
    });
    auto post = [this](const char* kind, std::vector<const char*> keep, const char* needs) {
        return [this, kind, keep, needs](const httplib::Request& req, httplib::Response& res,
                                         std::map<std::string, std::string>& f) {
            auto user = GraphUser(req, f, needs);
        const std::string uid = user.first, name = user.second;
            ojson content = ojson::object();
            for (auto& [k, v] : f) {
                if (k == "access_token") continue;
                if (!keep.empty() && std::find(keep.begin(), keep.end(), k) == keep.end()) continue;
                content[k] = v;
            }
            ojson j;
            j["id"] = AddPost(uid, kind, content);
            GraphReply(res, j);
        };
    };
    const std::vector<const char*> feedFields = {"link", "caption", "name", "description", "picture", "message"};
    GraphRoute("POST", "/social/graph/me/feed", post("feed", feedFields, kPublish));
    // The feed dialog: the user confirms the post there, so it needs no publishing permission.
    GraphRoute("POST", "/social/dialog/feed", post("feed", feedFields, nullptr));
    GraphRoute("POST", "/social/graph/me/achievements", post("achievement", {"achievement"}, kPublish));
    GraphRoute("POST", "/social/graph/me/objects", post("object", {}, kPublish));
    GraphRoute("POST", "/social/graph/me/photos", [this](auto& req, auto& res, auto& f) {
        auto user = GraphUser(req, f, kPublish);
        const std::string uid = user.first, name = user.second;
        if (!req.is_multipart_form_data() || !req.has_file("image")) throw GraphError{400, "image file is required."};
        auto file = req.get_file_value("image");
        if (file.content.size() > cfg.maxPhotoBytes) throw GraphError{413, "image too large."};
        if (file.content.rfind("\x89PNG\r\n\x1a\n", 0) != 0) throw GraphError{400, "image must be a PNG."};
        ojson content;
        content["filename"] = file.filename;
        content["bytes"] = file.content.size();
        content["png"] = util::Base64Url(file.content);
        ojson j;
        j["id"] = AddPost(uid, "photo", content);
        GraphReply(res, j);
    });
}

}  // namespace backend

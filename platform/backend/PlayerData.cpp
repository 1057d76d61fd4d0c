// Player data: reads and writes of the per-player key-value pages.
#include <array>
#include <charconv>

#include "platform/backend/ServerImpl.h"

namespace backend {

std::string Server::Impl::GetData(Ctx& ctx) {
    const json& keys = Member(ctx.body, "keys");
    if (!keys.is_array()) Fail(ErrorCode::InvalidRequest, "keys must be a list of strings");
    if (keys.size() > 100) Fail(ErrorCode::TooManyKeys, "at most 100 keys per read");
    // The keys asked for (views into the body), and the same sorted with their first position for the lookup.
    std::vector<std::string_view> wanted;
    wanted.reserve(keys.size());
    for (auto& k : keys) {
        if (!k.is_string()) Fail(ErrorCode::InvalidRequest, "keys must be a list of strings");
        const std::string& key = k.get_ref<const std::string&>();
        if (!ValidDataKey(key)) Fail(ErrorCode::InvalidKey, "key not valid");
        wanted.emplace_back(key);
    }
    std::vector<std::pair<std::string_view, std::uint32_t>> lookup;
    lookup.reserve(wanted.size());
    for (std::uint32_t i = 0; i < wanted.size(); ++i) lookup.emplace_back(wanted[i], i);
    std::sort(lookup.begin(), lookup.end());  // by key, then position
    lookup.erase(std::unique(lookup.begin(), lookup.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 lookup.end());  // a key asked for twice is answered once, at its first place
    // Rows come in key order from the index: the search goes on from where the last one ended (every entry before
    // `next` is below the last row's key), and searches the whole list only when a row's key goes back.
    std::size_t next = 0;
    auto find = [&](std::string_view key) {
        auto from = lookup.begin();
        if (next == 0 || lookup[next - 1].first < key) {
            from += static_cast<std::ptrdiff_t>(next);
            int step = 0;
            while (step < 4 && from != lookup.end() && from->first < key) ++from, ++step;
        }
        auto it = from != lookup.end() && from->first < key
                      ? std::lower_bound(from, lookup.end(), key, [](const auto& e, std::string_view k) { return e.first < k; })
                      : from;
        next = static_cast<std::size_t>(it - lookup.begin());
        return it;
    };

    std::string target = OptionalString(ctx.body, "playerId").value_or(ctx.playerId);
    bool own = target == ctx.playerId;
    // Each entry found is written into `entries` as it is read; `at` holds its span, by the key's position.
    // A buffer of this thread's, kept between reads (a large one is let go at the end).
    thread_local std::string entryBuffer;
    std::string& entries = entryBuffer;
    entries.clear();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> at(wanted.size(), {0, 0});
    bool exists = true;
    auto row = [&](const DbCursor& r) {
        std::string_view key = r.Text(0);
        auto it = find(key);
        if (it == lookup.end() || it->first != key) return;
        bool isPublic = r.Int(2) == 1;
        if (!own && !isPublic) return;
        auto begin = static_cast<std::uint32_t>(entries.size());
        AppendJson(entries, key);
        entries += ":{\"value\":";
        AppendJson(entries, r.Text(1));
        entries += isPublic ? ",\"permission\":\"public\",\"updated\":" : ",\"permission\":\"private\",\"updated\":";
        char number[24];
        auto done = std::to_chars(number, number + sizeof number, r.Int(3));
        entries.append(number, done.ptr);
        entries += '}';
        at[it->second] = {begin, static_cast<std::uint32_t>(entries.size()) - begin};
    };
    store->Read([&](DbConn& c) {
        if (!own) exists = !c.Query("SELECT 1 FROM accounts WHERE player_id = ?", {target}).empty();
        if (!exists || wanted.empty()) return;
        entries.reserve(wanted.size() * 96);
        if (wanted.size() > 8) {
            // Many keys (a whole profile): one scan of the player's rows is cheaper than a long IN list.
            c.Each("SELECT data_key, value, is_public, updated FROM user_data WHERE player_id = ?", {target}, row);
        } else {
            std::string sql =
                "SELECT data_key, value, is_public, updated FROM user_data WHERE player_id = ? AND data_key IN (";
            DbParams params{target};
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                sql += i ? ", ?" : "?";
                params.emplace_back(std::string(wanted[i]));
            }
            sql += ")";
            c.Each(sql, params, row);
        }
    });
    if (!exists) Fail(ErrorCode::AccountNotFound, "account not found");
    // Written out directly: this is the busiest answer (a whole profile per login and friend lookup).
    std::string out;
    out.reserve(entries.size() + target.size() + 64);
    out += "{\"code\":200,\"status\":\"OK\",\"data\":{\"playerId\":";
    AppendJson(out, target);
    out += ",\"data\":{";
    bool first = true;
    for (auto [begin, length] : at) {
        if (!length) continue;
        if (!first) out += ',';
        first = false;
        out.append(entries, begin, length);
    }
    out += "}}}";
    if (entries.capacity() > 256 * 1024) std::string().swap(entries);
    return out;
}

void Server::Impl::PutData(DbConn& c, const std::string& playerId, const std::string& key, const std::string& value,
                    bool isPublic, std::int64_t now) {
    c.Exec("INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES (?, ?, ?, ?, ?) "
           "ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value, is_public = excluded.is_public, "
           "updated = excluded.updated",
           {playerId, key, value, std::int64_t{isPublic ? 1 : 0}, now});
}

std::string Server::Impl::UpdateData(Ctx& ctx) {
    const json& data = Member(ctx.body, "data");
    if (!data.is_object()) Fail(ErrorCode::InvalidRequest, "data must be an object of strings");
    if (data.size() > 10) Fail(ErrorCode::TooManyKeys, "at most 10 keys per write");
    std::string permission = OptionalString(ctx.body, "permission").value_or("public");
    if (permission != "public" && permission != "private")
        Fail(ErrorCode::InvalidRequest, "permission must be \"public\" or \"private\"");
    std::vector<std::pair<std::string, std::string>> writes;
    std::vector<std::string> ignored;
    for (auto& [k, v] : data.items()) {
        if (!ValidDataKey(k)) Fail(ErrorCode::InvalidKey, "key not valid");
        if (!v.is_string()) Fail(ErrorCode::InvalidRequest, "values must be strings");
        if (v.get_ref<const std::string&>().size() > cfg.maxValueBytes)
            Fail(ErrorCode::DataValueTooLarge, "value of " + k + " over " + std::to_string(cfg.maxValueBytes) + " bytes");
        if (k == kFriendList || k == kFriendRequests) {
            ignored.push_back(k);
            continue;
        }
        writes.emplace_back(k, v.get<std::string>());
    }
    std::int64_t now = Now();
    if (!writes.empty()) {
        // One statement for the whole page; its text, by the number of rows, is made once.
        static const std::array<std::string, 11> kPageSql = [] {
            std::array<std::string, 11> texts;
            for (std::size_t n = 1; n < texts.size(); ++n) {
                std::string& sql = texts[n];
                sql = "INSERT INTO user_data (player_id, data_key, value, is_public, updated) VALUES ";
                for (std::size_t i = 0; i < n; ++i) sql += i ? ", (?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
                sql += " ON CONFLICT (player_id, data_key) DO UPDATE SET value = excluded.value, "
                       "is_public = excluded.is_public, updated = excluded.updated";
            }
            return texts;
        }();
        DbParams params;
        params.reserve(writes.size() * 5);
        std::int64_t isPublic = permission == "public" ? 1 : 0;
        for (auto& [key, value] : writes) {
            params.emplace_back(ctx.playerId);
            params.emplace_back(key);
            params.emplace_back(std::move(value));
            params.emplace_back(isPublic);
            params.emplace_back(now);
        }
        store->WriteStatement(kPageSql[writes.size()], params);
    }
    // Written out directly, as the read is: the page write is the busiest write.
    auto list = [](std::string& out, auto begin, auto end, auto key) {
        out += '[';
        for (auto it = begin; it != end; ++it) {
            if (it != begin) out += ',';
            AppendJson(out, key(*it));
        }
        out += ']';
    };
    std::string out = "{\"code\":200,\"status\":\"OK\",\"data\":{\"updated\":";
    list(out, writes.begin(), writes.end(), [](const auto& w) -> const std::string& { return w.first; });
    out += ",\"ignored\":";
    list(out, ignored.begin(), ignored.end(), [](const std::string& k) -> const std::string& { return k; });
    out += "}}";
    return out;
}

}  // namespace backend

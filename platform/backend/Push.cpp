// Push messages: device registration, the long poll and the relay.
#include "platform/backend/ServerImpl.h"

namespace backend {

void Server::Impl::WakePolls() {
    {
        std::lock_guard lock(pushMutex);
        ++pushGeneration;
    }
    pushCv.notify_all();
}

// Other instances hear of a queued message after its commit, outside its transaction: a notifying commit holds a
// database-wide lock, which the message's own write should not wait for.
void Server::Impl::NotifyOthers() {
    if (pushChannel.empty()) return;
    {
        std::lock_guard lock(notifyMutex);
        notifyPending = true;
    }
    notifyCv.notify_one();
}

void Server::Impl::SendNotifications() {
    std::unique_lock lock(notifyMutex);
    while (!stopping) {
        notifyCv.wait_for(lock, std::chrono::milliseconds(200), [&] { return notifyPending || stopping; });
        if (!notifyPending) continue;
        notifyPending = false;
        lock.unlock();
        try {
            store->Read([&](DbConn& c) { c.Query("SELECT pg_notify(?, '')", {pushChannel}); });
        } catch (const DbError& e) {
            LogAt(LogLevel::Warning, std::string("push notification failed (polls elsewhere re-check): ") + e.what());
        }
        lock.lock();
    }
}

// Hears the push channel until the server stops, connecting again after a loss.
void Server::Impl::Listen() {
    std::unique_ptr<DbListener> listener;
    while (!stopping) {
        if (!listener) {
            std::string why;
            listener = store->Listen(pushChannel, &why);
            if (!listener) {
                listening = false;
                LogAt(LogLevel::Warning, "cannot listen for push messages (" + why + "); polls re-check each second");
                for (int i = 0; i < 50 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            listening = true;
            WakePolls();  // anything stored while not listening
        }
        try {
            if (listener->Wait(200)) WakePolls();
        } catch (const DbError&) {
            listener.reset();
            listening = false;
        }
    }
    listening = false;
}

ojson Server::Impl::RegisterDevice(Ctx& ctx) {
    std::string token = RequireString(ctx.body, "deviceToken");
    if (!ValidDeviceToken(token)) Fail(ErrorCode::InvalidDeviceToken, "device token not valid");
    // A token another player held moves to the caller; that player's queued messages stay stored for them
    // (polls only ever return the caller's own) and the answer says that it moved.
    bool moved = false;
    store->Write([&](DbConn& c) {
        auto rows = c.Query("SELECT player_id FROM devices WHERE token = ?", {token});
        moved = !rows.empty() && *rows[0][0] != ctx.playerId;
        c.Exec("INSERT INTO devices (token, player_id, updated) VALUES (?, ?, ?) ON CONFLICT (token) DO UPDATE "
               "SET player_id = excluded.player_id, updated = excluded.updated",
               {token, ctx.playerId, Now()});
    });
    ojson out = ojson::object();
    if (moved) out["moved"] = true;
    return out;
}

ojson Server::Impl::Poll(Ctx& ctx) {
    std::string token = RequireString(ctx.body, "deviceToken");
    std::int64_t ack = OptionalInt(ctx.body, "ack", 0);
    std::int64_t wait = OptionalInt(ctx.body, "waitSeconds", 25);
    wait = std::clamp<std::int64_t>(wait, 0, cfg.maxWaitSeconds);
    if (!ValidDeviceToken(token)) Fail(ErrorCode::InvalidDeviceToken, "device token not valid");
    bool mine = false;
    store->Write([&](DbConn& c) {
        auto rows = c.Query("SELECT player_id FROM devices WHERE token = ?", {token});
        mine = !rows.empty() && *rows[0][0] == ctx.playerId;
        if (mine && ack > 0)
            c.Exec("DELETE FROM messages WHERE device_token = ? AND recipient_id = ? AND id <= ?",
                   {token, ctx.playerId, ack});
    });
    if (!mine) Fail(ErrorCode::InvalidDeviceToken, "device token not registered to this player");
    // Long polls may hold at most half of the request threads.
    if (waitingPolls.load() >= std::max(1, cfg.threads / 2)) wait = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
    ojson messages = ojson::array();
    waitingPolls++;
    for (;;) {
        std::uint64_t generation;
        {
            std::lock_guard lock(pushMutex);
            generation = pushGeneration;
        }
        std::vector<DbRow> rows;
        store->Read([&](DbConn& c) {
            rows = c.Query("SELECT id, title, body, only_in_app, data, sent_at FROM messages WHERE device_token = ? "
                           "AND recipient_id = ? AND id > ? ORDER BY id LIMIT 100",
                           {token, ctx.playerId, ack});
        });
        for (auto& r : rows) {
            ojson m;
            m["id"] = std::stoll(*r[0]);
            m["title"] = *r[1];
            m["body"] = *r[2];
            m["isOnlyInAppMessaging"] = *r[3] == "1";
            ojson data = ojson::parse(*r[4], nullptr, false);
        m["data"] = data.is_object() ? data : ojson::object();
            m["sentAt"] = std::stoll(*r[5]);
            messages.push_back(m);
        }
        if (!messages.empty() || stopping || std::chrono::steady_clock::now() >= deadline) break;
        std::unique_lock lock(pushMutex);
        // Wake on a new message here (or, on PostgreSQL, stored by any instance), or re-check now and then:
        // each second on SQLite (other instances cannot tell), every 30 s while notifications are heard.
        auto recheck = std::chrono::seconds(listening ? 30 : 1);
        pushCv.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + recheck),
                          [&] { return pushGeneration != generation || stopping; });
    }
    waitingPolls--;
    ojson out;
    out["messages"] = messages;
    return out;
}

void Server::Impl::Relay(const httplib::Request& req, httplib::Response& res) {
    auto reply = [&](int status, const std::string& text) {
        res.status = status;
        res.set_content(text, "text/plain; charset=utf-8");
    };
    std::string sender;
    try {
        sender = Authenticate(req);
    } catch (const ApiError& e) {
        reply(401, "([ERROR]) " + ErrorName(e.code));
        return;
    }
    // Every post counts against the sender's rate, refused ones too; the count is kept in the store, so all
    // instances share it. A valid post is counted and queued in one transaction.
    const std::string rateKey = "relay:" + sender;
    const std::string refused = "([ERROR]) NotSentNotification";
    auto refuse = [&] {
        if (!Allow(rateKey, cfg.relayPerMinute)) return reply(429, "([ERROR]) " + ErrorName(ErrorCode::RateLimited));
        reply(200, refused);
    };
    if (req.body.size() > cfg.maxBodyBytes) return refuse();
    std::map<std::string, std::string> f;
    for (auto& [k, v] : util::ParseForm(req.body)) f.emplace(k, v);
    auto field = [&](const char* name) -> const std::string* {
        auto it = f.find(name);
        return it == f.end() ? nullptr : &it->second;
    };
    const std::string *event = field("Event"), *title = field("title"), *body = field("body"),
                      *client = field("clientID"), *inApp = field("isOnlyInAppMessaging"), *data = field("data");
    if (!event || *event != "SendMessage" || !title || !body || !client || !inApp || !data ||
        title->size() > 1024 || body->size() > 4096 || !ValidDeviceToken(*client) || !util::ValidUtf8(*title) ||
        !util::ValidUtf8(*body) || !util::ValidUtf8(*data) ||
        (*inApp != "0" && *inApp != "1") || data->size() > 8192)
        return refuse();
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!util::ParseRelayData(*data, pairs)) return refuse();
    ojson entries = ojson::object();
    for (auto& [key, value] : pairs)
        if (key != "SentDate") entries[key] = value;
    std::int64_t now = Now();
    entries["SentDate"] = util::FormatUtc(now);
    bool queued = false, allowed = false;
    const std::string stored = entries.dump();
    const std::int64_t inAppFlag = *inApp == "1" ? 1 : 0;
    if (cfg.relayPerMinute < 1) {
        allowed = false;
    } else if (store->Dialect() == DbDialect::Postgres) {
        // One statement, one round trip: the post is counted and queued together, or neither.
        std::int64_t minute = now / 60;
        auto rows = store->WriteStatement(
            std::string("WITH rate AS (") + kCountRate +
                " RETURNING 1), queued AS (INSERT INTO messages (device_token, recipient_id, sender_id, title, body, "
                "only_in_app, data, sent_at) SELECT token, player_id, ?, ?, ?, ?::integer, ?, ?::bigint FROM devices "
                "WHERE token = ? AND EXISTS (SELECT 1 FROM rate) RETURNING 1) "
                "SELECT (SELECT COUNT(*) FROM rate), (SELECT COUNT(*) FROM queued)",
            {rateKey, minute, std::int64_t{1}, std::int64_t{cfg.relayPerMinute}, sender, *title, *body, inAppFlag,
             stored, now, *client});
        allowed = !rows.empty() && rows[0][0].value_or("0") != "0";
        queued = allowed && rows[0][1].value_or("0") != "0";
        if (allowed) SweepRates(minute);
    } else {
        store->Write([&](DbConn& c) {
            allowed = Allow(c, rateKey, cfg.relayPerMinute, 1);
            if (!allowed) return;
            auto rows = c.Query("SELECT player_id FROM devices WHERE token = ?", {*client});
            if (rows.empty()) return;
            c.Exec("INSERT INTO messages (device_token, recipient_id, sender_id, title, body, only_in_app, data, "
                   "sent_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                   {*client, *rows[0][0], sender, *title, *body, inAppFlag, stored, now});
            queued = true;
        });
    }
    if (!allowed) return reply(429, "([ERROR]) " + ErrorName(ErrorCode::RateLimited));
    if (!queued) return reply(200, refused);
    NotifyOthers();
    WakePolls();
    reply(200, "([SUCCESSFUL])");
}

}  // namespace backend

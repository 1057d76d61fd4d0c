// Friend functions: the four server functions that keep both players' friend lists in one transaction.
#include "platform/backend/ServerImpl.h"

namespace backend {

// Reads both accounts in player_id order whichever of them is the caller, so two opposite calls on
// one pair meet the rows in the same sequence. A player without an account row is not marked as
// existing and its lists are not read.
void Server::Impl::LoadPlayers(DbConn& c, const std::string& a, const std::string& b, Player& pa, Player& pb) {
    auto rows = c.Query(std::string("SELECT player_id, display_name FROM accounts WHERE player_id IN (?, ?) "
                                    "ORDER BY player_id") + store->ForUpdate(),
                        {a, b});
    for (auto& r : rows) {
        // When a and b are equal, everything lands in pa and pb stays untouched; denyFriendRequest
        // relies on this to load the caller alone.
        Player& p = *r[0] == a ? pa : pb;
        p.exists = true;
        p.name = r[1].value_or("");
    }
    for (auto* id : {&a, &b}) {
        Player& p = *id == a ? pa : pb;
        if (!p.exists) continue;
        auto data = c.Query("SELECT data_key, value FROM user_data WHERE player_id = ? AND data_key IN (?, ?)",
                            {*id, std::string(kFriendList), std::string(kFriendRequests)});
        for (auto& r : data) {
            if (*r[0] == kFriendList) p.friends = ParseNames(r[1]);
            else p.requests = ParseNames(r[1]);
        }
    }
}

// Writes only the lists whose changed flag is set, so code that edits a list must set its flag or
// the edit is lost.
void Server::Impl::SavePlayer(DbConn& c, const std::string& id, const Player& p) {
    std::int64_t now = Now();
    if (p.friendsChanged) PutData(c, id, kFriendList, FormatNames(p.friends), true, now);
    if (p.requestsChanged) PutData(c, id, kFriendRequests, FormatNames(p.requests), true, now);
}

// Reports every outcome as a result word. Players are looked up by id, but the lists hold display
// names, so both accounts have to be loaded before a friend can be compared or added. Checks run
// before any list is edited, and the first one that fails decides the word.
std::string Server::Impl::FriendFunction(const std::string& fn, const json& params, const std::string& caller) {
    auto text = [&](const char* name) -> std::optional<std::string> {
        const json& v = Member(params, name);
        // An empty string counts as missing, so both cases end in "NotGetted".
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) return std::nullopt;
        return v.get<std::string>();
    };
    std::string result;
    if (fn == "denyFriendRequest") {
        auto sender = text("senderName");
        if (!sender) return "NotGetted";
        store->Write([&](DbConn& c) {
            Player me, unused;
            // The request is matched by the sender's name alone; the sender's account is not
            // loaded, so a request can be denied whether or not that account still exists.
            LoadPlayers(c, caller, caller, me, unused);
            if (!me.exists) { result = "NotGetted"; return; }
            if (!RemoveName(me.requests, *sender)) { result = "NotUpdated"; return; }
            me.requestsChanged = true;
            SavePlayer(c, caller, me);
            result = "Successful";
        });
        return result;
    }
    const char* otherField = fn == "acceptFriendRequest" ? "senderID" : "friendID";
    auto other = text(otherField);
    if (!other) return "NotGetted";
    // Befriending or removing oneself stops here, before LoadPlayers, which would fill only one of
    // the two players for equal ids.
    if (*other == caller) return "NotUpdated";
    store->Write([&](DbConn& c) {
        Player me, them;
        LoadPlayers(c, caller, *other, me, them);
        // An empty name could not stand for a player in the other's list, so it is treated like a
        // missing account.
        if (!me.exists || !them.exists || me.name.empty() || them.name.empty()) { result = "NotGetted"; return; }
        int limit = cfg.friendLimit;
        if (fn == "addFriend") {
            if (ContainsName(me.friends, them.name)) { result = "AlreadyMyFriend"; return; }
            if (ContainsName(them.requests, me.name)) { result = "AlreadyFriendRequest"; return; }
            // Limits are reached at equality: with a limit of 50, a list of 49 takes one more and
            // a list of 50 refuses.
            if (static_cast<int>(them.requests.size()) >= cfg.friendRequestLimit) { result = "NotUpdated"; return; }
            if (static_cast<int>(them.friends.size()) >= limit) { result = "PlayerMaxFriendsReached"; return; }
            if (static_cast<int>(me.friends.size()) >= limit) { result = "MaxFriendsReached"; return; }
            // Only the other player's requests change; the caller's own lists record nothing about
            // a request sent.
            them.requests.push_back(me.name);
            them.requestsChanged = true;
        } else if (fn == "acceptFriendRequest") {
            if (ContainsName(me.friends, them.name)) {
                // Clears a request left over from someone who is already a friend. If there was
                // none, the flag stays false and SavePlayer writes nothing.
                me.requestsChanged = RemoveName(me.requests, them.name);
                SavePlayer(c, caller, me);
                result = "AlreadyMyFriend";
                return;
            }
            if (!ContainsName(me.requests, them.name)) { result = "NotSentFriendRequestToMe"; return; }
            if (static_cast<int>(them.friends.size()) >= limit) { result = "PlayerMaxFriendsReached"; return; }
            if (static_cast<int>(me.friends.size()) >= limit) { result = "MaxFriendsReached"; return; }
            me.friends.push_back(them.name);
            them.friends.push_back(me.name);
            RemoveName(me.requests, them.name);
            // If both players had asked each other, the opposite request is settled too; otherwise
            // their request list is left unwritten.
            them.requestsChanged = RemoveName(them.requests, me.name);
            me.friendsChanged = them.friendsChanged = me.requestsChanged = true;
        } else {  // removeFriend
            if (!ContainsName(me.friends, them.name)) { result = "PlayerIsNotFriend"; return; }
            RemoveName(me.friends, them.name);
            // The caller's list decides whether there is a friendship. If the other list lacks the
            // caller, only the caller's side is written.
            them.friendsChanged = RemoveName(them.friends, me.name);
            me.friendsChanged = true;
        }
        SavePlayer(c, caller, me);
        SavePlayer(c, *other, them);
        result = "Successful";
    });
    return result;
}

ojson Server::Impl::Execute(Ctx& ctx) {
    std::string fn = RequireString(ctx.body, "functionName");
    const json& params = Member(ctx.body, "functionParameter");
    if (!params.is_null() && !params.is_object()) Fail(ErrorCode::InvalidRequest, "functionParameter must be an object");
    bool event = OptionalBool(ctx.body, "generateEvent", false);
    // Other names must stop here, because FriendFunction treats whatever is not deny, add or
    // accept as removeFriend.
    if (fn != "addFriend" && fn != "acceptFriendRequest" && fn != "denyFriendRequest" && fn != "removeFriend")
        Fail(ErrorCode::FunctionNotFound, "no such function");
    std::string result = FriendFunction(fn, params.is_object() ? params : json::object(), ctx.playerId);
    if (event) {
        ojson p;
        p["functionName"] = fn;
        p["result"] = result;
        // Runs as a separate write after the friend function has returned, so refusals such as
        // "NotUpdated" are recorded along with successes.
        store->Write([&](DbConn& c) {
            c.Exec("INSERT INTO events (player_id, device_id, name, params, client_time, received) VALUES (?, ?, ?, ?, ?, ?)",
                   {ctx.playerId, nullptr, std::string("function_executed"), p.dump(), nullptr, Now()});
        });
    }
    ojson out;
    out["functionName"] = fn;
    out["functionResult"] = result;
    return out;
}

}  // namespace backend

// Accounts: registration, logins with failure counting, sessions, display names, account info, room tickets
// and the social login.
#include <algorithm>
#include <cctype>
#include <sodium.h>

#include "platform/backend/ServerImpl.h"

namespace backend {

// The common end of registration, password login and social login: opens a session and builds the
// answer the client stores. The database gets the token's hash, while the token itself leaves in
// this answer alone, so a lost token can't be read back from the sessions table.
ojson Server::Impl::LoginAnswer(const std::string& playerId, bool created, const std::function<void(DbConn&)>& also) {
    std::string token = util::RandomToken();
    std::int64_t expires = Now() + cfg.sessionSeconds;
    std::vector<DbRow> rows;
    store->Write([&](DbConn& c) {
        // The caller's extra step shares the write with the new session. Login uses it to clear
        // the failure count together with opening the session, not before.
        if (also) also(c);
        // Clears this player's expired sessions as a side effect of logging in; sessions still
        // running on other devices stay.
        c.Exec("DELETE FROM sessions WHERE player_id = ? AND expires_at <= ?", {playerId, Now()});
        c.Exec("INSERT INTO sessions (token_hash, player_id, expires_at) VALUES (?, ?, ?)",
               {util::HashHex(token), playerId, expires});
        rows = c.Query("SELECT entity_id, display_name FROM accounts WHERE player_id = ?", {playerId});
    });
    if (rows.empty()) Fail(ErrorCode::AccountNotFound, "account not found");
    ojson a;
    a["playerId"] = playerId;
    a["entityId"] = rows[0][0].value_or("");
    a["entityToken"] = token;
    a["tokenExpiresAt"] = expires;
    a["newlyCreated"] = created;
    a["displayName"] = rows[0][1].value_or("");
    return a;
}

// An empty hash is the hasher's sign of failure. Throwing here keeps it from being stored as an
// account's password hash.
std::string Server::Impl::HashPassword(const std::string& password) {
    std::string hash = hasher->Hash(password);
    if (hash.empty()) throw std::runtime_error("password hashing ran out of memory");
    return hash;
}

// Runs inside the caller's write and leaves unique violations to the caller, since they mean
// different things: a taken name for Register, a parallel first login for LoginSocial. Social
// accounts pass null for the name, its key and the hash; password accounts pass null for the
// social id.
std::string Server::Impl::NewAccount(DbConn& c, const DbValue& username, const DbValue& usernameKey, const DbValue& hash,
                       const DbValue& socialUid) {
    std::string playerId = util::RandomHex(8);
    c.Exec("INSERT INTO accounts (player_id, entity_id, username, username_key, password_hash, social_uid, created) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {playerId, util::RandomHex(8), username, usernameKey, hash, socialUid, Now()});
    return playerId;
}

ojson Server::Impl::Register(Ctx& ctx) {
    std::string username = RequireString(ctx.body, "username");
    std::string password = RequireString(ctx.body, "password");
    if (!ValidUsername(username))
        Fail(ErrorCode::InvalidUsername, "user name must be 3 to 20 letters, digits, underscores or blanks");
    // The size is in bytes, not characters: three two-byte UTF-8 letters already make 6. Login
    // relies on the upper limit and doesn't check a longer password against the stored hash.
    if (password.size() < 6 || password.size() > 128)
        Fail(ErrorCode::InvalidPassword, "password must be 6 to 128 bytes");
    // Hashing is slow on purpose, so it is done before the write begins and doesn't hold the
    // transaction open.
    std::string hash = HashPassword(password);
    std::string playerId;
    try {
        // No query asks first whether the name is free. The unique key decides, so of two parallel
        // registrations of "Anna" and "anna" one succeeds and the other gets UsernameNotAvailable.
        store->Write([&](DbConn& c) { playerId = NewAccount(c, username, util::LowerAscii(username), hash, nullptr); });
    } catch (const DbError& e) {
        if (e.kind == DbError::Kind::Unique) Fail(ErrorCode::UsernameNotAvailable, "user name already taken");
        throw;
    }
    LogAt(LogLevel::Info, "account registered: " + playerId);
    return LoginAnswer(playerId, true);
}

// The failure state of a scope. In a write on PostgreSQL the row is locked until the transaction ends.
Server::Impl::FailureState Server::Impl::ReadFailures(DbConn& c, const std::string& scope) {
    // A scope without a row reads as all zeros: no failures and no lock.
    FailureState s;
    auto rows = c.Query(std::string("SELECT failures, first_failure, last_failure, locked_until FROM login_failures "
                                    "WHERE scope = ?") + store->ForUpdate(),
                        {scope});
    if (rows.empty()) return s;
    std::int64_t first = std::stoll(rows[0][1].value_or("0"));
    s.lockedUntil = std::stoll(rows[0][3].value_or("0"));
    // The window runs from the first failure, not the latest. With a window of 600 seconds, a
    // first failure 601 seconds ago gives a count of 0, however recent the last one was.
    // lockedUntil is read before this test, so a lock longer than the window still holds.
    if (Now() - first <= cfg.failureWindowSeconds) {
        s.failures = std::stoi(rows[0][0].value_or("0"));
        s.last = std::stoll(rows[0][2].value_or("0"));
    }
    return s;
}

// Refuses an attempt that comes too soon after failures, or while locked.
void Server::Impl::CheckFailures(const FailureState& s, int slowAfter, int lockAfter, const char* what) {
    // Throws to refuse and returns to let the attempt pass. The third value of the error is the
    // number of seconds left to wait.
    std::int64_t now = Now();
    if (s.lockedUntil > now) {
        ApiError e{static_cast<int>(ErrorCode::AccountLocked),
                   std::string("too many failed logins for this ") + what + "; try again later",
                   s.lockedUntil - now};
        throw e;
    }
    // The wait doubles with each failure from slowAfter on. With slowAfter 3, counts of 3, 4 and 5
    // give 1, 2 and 4 seconds, up to maxBackoffSeconds. Capping the shift at 20 keeps it within 64
    // bits whatever the count. For a count of 5 with the last failure at 100, an attempt at 102 is
    // refused with 2 seconds left.
    if (s.failures >= slowAfter && s.failures < lockAfter) {
        int shift = std::min(s.failures - slowAfter, 20);
        std::int64_t wait = std::min<std::int64_t>(std::int64_t{1} << shift, cfg.maxBackoffSeconds);
        if (now < s.last + wait) {
            ApiError e{static_cast<int>(ErrorCode::LoginThrottled), "too many failed logins; retry later",
                       s.last + wait - now};
            throw e;
        }
    }
}

// Counts one failure on top of `s`; returns the lock it set (0 for none).
std::int64_t Server::Impl::AddFailure(DbConn& c, const std::string& scope, int lockAfter, const FailureState& s) {
    // `s` must come from a read in the same write: the new count is computed here from `s`, not by
    // the database, so a stale state would lose failures counted in between.
    std::int64_t now = Now();
    int failures = s.failures + 1;
    // -1 means a window is already running and its start must be kept. A count of 0 starts a new
    // window now.
    std::int64_t first = s.failures == 0 ? now : -1;
    std::int64_t locked = 0;
    // Reaching the limit turns the count into a lock. With lockAfter 5 and 4 earlier failures, the
    // fifth stores a lock until now + lockSeconds and a count of 0, so once the lock ends the
    // account or address starts afresh instead of being locked again by the next failure.
    if (failures >= lockAfter) {
        locked = now + cfg.lockSeconds;
        failures = 0;
        first = now;
    }
    // The update leaves first_failure alone, so further failures don't stretch the window.
    if (first < 0) {
        c.Exec("UPDATE login_failures SET failures = ?, last_failure = ?, locked_until = ? WHERE scope = ?",
               {std::int64_t{failures}, now, locked, scope});
    } else {
        // A count of 0 doesn't mean the row is absent: it may be the placeholder put in for
        // locking, or hold a window that has run out. The upsert covers these cases and a missing
        // row alike.
        c.Exec("INSERT INTO login_failures (scope, failures, first_failure, last_failure, locked_until) "
               "VALUES (?, ?, ?, ?, ?) ON CONFLICT (scope) DO UPDATE SET failures = excluded.failures, "
               "first_failure = excluded.first_failure, last_failure = excluded.last_failure, "
               "locked_until = excluded.locked_until",
               {scope, std::int64_t{failures}, first, now, locked});
    }
    return locked;
}

// One step in one transaction: refuses the attempt while the account or the address is locked or throttled,
// else counts it as a failure of the account before the password is checked, so parallel attempts on one
// account each see the ones before them (a right password takes it back). The address is only checked here
// and counted when the attempt fails: honest logins sharing one address (a carrier's NAT) never wait for each
// other.
void Server::Impl::ClaimAttempt(DbConn& c, const std::string& addressScope, const std::string& accountScope) {
    struct {
        FailureState address, account;
    } claim;
    // PostgreSQL can lock a row with a SELECT only if it exists. Without this placeholder,
    // parallel first attempts on one name would all find nothing, wait for nothing and each count
    // themselves as the first.
    if (store->Dialect() == DbDialect::Postgres)
        c.Exec("INSERT INTO login_failures (scope, failures, first_failure, last_failure, locked_until) "
               "VALUES (?, 0, ?, 0, 0) ON CONFLICT (scope) DO NOTHING",
               {accountScope, Now()});
    claim.account = ReadFailures(c, accountScope);
    // The same reading as in ReadFailures but without the row lock, which would make all logins
    // from one address queue behind each other.
    auto rows = c.Query("SELECT failures, first_failure, last_failure, locked_until FROM login_failures WHERE scope = ?",
                        {addressScope});
    if (!rows.empty()) {
        claim.address.lockedUntil = std::stoll(rows[0][3].value_or("0"));
        if (Now() - std::stoll(rows[0][1].value_or("0")) <= cfg.failureWindowSeconds) {
            claim.address.failures = std::stoi(rows[0][0].value_or("0"));
            claim.address.last = std::stoll(rows[0][2].value_or("0"));
        }
    }
    // Both checks come before the count, so a refused attempt throws here and doesn't add a
    // failure. Retrying during a wait or a lock therefore doesn't lengthen it.
    CheckFailures(claim.account, cfg.accountSlowAfter, cfg.accountLockAfter, "account");
    CheckFailures(claim.address, cfg.addressSlowAfter, cfg.addressLockAfter, "address");
    AddFailure(c, accountScope, cfg.accountLockAfter, claim.account);
}

// A wrong password: the address's count goes up by one under its row lock.
void Server::Impl::CountAddressFailure(const std::string& addressScope) {
    store->Write([&](DbConn& c) {
        if (store->Dialect() == DbDialect::Postgres)
            c.Exec("INSERT INTO login_failures (scope, failures, first_failure, last_failure, locked_until) "
                   "VALUES (?, 0, ?, 0, 0) ON CONFLICT (scope) DO NOTHING",
                   {addressScope, Now()});
        // The state is read again under the lock instead of being passed on from ClaimAttempt,
        // because other logins from this address may have failed while the password was being
        // checked.
        AddFailure(c, addressScope, cfg.addressLockAfter, ReadFailures(c, addressScope));
    });
}

// A right password clears the account's count.
void Server::Impl::ReleaseAttempt(DbConn& c, const std::string& accountScope) {
    // Deleting the row also removes a lock. That matters when the claim itself reached the limit:
    // at 4 failures with a limit of 5, the claim sets the lock, and a right password lifts it
    // again here.
    c.Exec("DELETE FROM login_failures WHERE scope = ?", {accountScope});
}

// Works in three steps: claim the attempt, check the password outside any database call, then
// either count the failure against the address or open a session and release the account. Scopes
// are built from the name as typed, so unknown names are throttled just like known ones and the
// answer doesn't tell them apart.
ojson Server::Impl::Login(Ctx& ctx) {
    std::string username = RequireString(ctx.body, "username");
    std::string password = RequireString(ctx.body, "password");
    std::string key = util::LowerAscii(username);
    std::string accountScope = "account:" + key;
    std::string addressScope = "address:" + ctx.req.remote_addr;
    std::vector<DbRow> rows;
    // This write has to finish before the password check, or parallel guesses would not see each
    // other's claims.
    store->Write([&](DbConn& c) { ClaimAttempt(c, addressScope, accountScope); });
    store->Read([&](DbConn& c) {
        if (username.size() <= 64)
            rows = c.Query("SELECT player_id, password_hash FROM accounts WHERE username_key = ?", {key});
    });
    bool ok = false;
    // A null hash belongs to an account created without a password, and a password over 128 bytes
    // can't have been registered. Both take the dummy path and fail like a wrong password.
    if (!rows.empty() && rows[0][1] && password.size() <= 128) {
        ok = hasher->Verify(*rows[0][1], password);
    } else {
        hasher->Verify(dummyHash, password);  // the same cost as a known name
    }
    if (!ok) {
        CountAddressFailure(addressScope);
        Fail(ErrorCode::InvalidUsernameOrPassword, "user name or password not valid");
    }
    // `ok` can be true only if a row was found, so rows[0] exists. The address keeps its count
    // after a success; just the account's is cleared.
    return LoginAnswer(*rows[0][0], false, [&](DbConn& c) { ReleaseAttempt(c, accountScope); });
}

ojson Server::Impl::Logout(Ctx& ctx) {
    // Sessions are stored under the token's hash, so the header's token is hashed to find its row.
    // Other sessions of the player stay open.
    std::string hash = util::HashHex(ctx.req.get_header_value(kTokenHeader));
    ForgetSession(hash);
    store->Write([&](DbConn& c) { c.Exec("DELETE FROM sessions WHERE token_hash = ?", {hash}); });
    return ojson::object();
}

ojson Server::Impl::SetDisplayName(Ctx& ctx) {
    std::string name = RequireString(ctx.body, "displayName");
    if (!ValidDisplayName(name))
        Fail(ErrorCode::InvalidDisplayName, "display name must be 3 to 25 characters without control characters");
    try {
        store->Write([&](DbConn& c) {
            // The name is kept as typed, while display_key holds the lowered form that must be
            // unique and that AccountInfo searches by. "Anna" and "anna" can't both be taken.
            c.Exec("UPDATE accounts SET display_name = ?, display_key = ? WHERE player_id = ?",
                   {name, util::LowerAscii(name), ctx.playerId});
        });
    } catch (const DbError& e) {
        if (e.kind == DbError::Kind::Unique) Fail(ErrorCode::NameNotAvailable, "display name not available");
        throw;
    }
    ojson out;
    out["displayName"] = name;
    return out;
}

ojson Server::Impl::AccountInfo(Ctx& ctx) {
    auto name = OptionalString(ctx.body, "displayName");
    auto id = OptionalString(ctx.body, "playerId");
    if (!name && !id) Fail(ErrorCode::InvalidRequest, "displayName or playerId is required");
    std::vector<DbRow> rows;
    store->Read([&](DbConn& c) {
        // The display name wins when the request carries both; the id is then ignored.
        if (name)
            rows = c.Query("SELECT player_id, display_name, created FROM accounts WHERE display_key = ?",
                           {util::LowerAscii(*name)});
        else
            rows = c.Query("SELECT player_id, display_name, created FROM accounts WHERE player_id = ?", {*id});
    });
    if (rows.empty()) Fail(ErrorCode::AccountNotFound, "account not found");
    ojson info;
    info["playerId"] = *rows[0][0];
    info["displayName"] = rows[0][1].value_or("");
    info["created"] = std::stoll(rows[0][2].value_or("0"));
    ojson out;
    out["accountInfo"] = info;
    return out;
}

namespace {
// Room servers accept a ticket only for the region it names.
std::string TicketRegion(const json& body) {
    std::string region = RequireString(body, "region");
    // The empty string needs its own test because all_of is true for an empty range. The lambda
    // takes unsigned char since isalnum is undefined for negative values, which bytes above 127
    // can be as plain char.
    if (region.empty() || region.size() > 32 || !std::all_of(region.begin(), region.end(), [](unsigned char ch) {
            return std::isalnum(ch) || ch == '-' || ch == '_';
        }))
        Fail(ErrorCode::InvalidRequest, "region must be 1 to 32 letters, digits, '-' or '_'");
    return region;
}
}  // namespace

ojson Server::Impl::RoomTicket(Ctx& ctx) {
    const std::string region = TicketRegion(ctx.body);
    std::vector<DbRow> rows;
    store->Read([&](DbConn& c) {
        // The display name in the ticket comes from the account, not from the request, so a player
        // can't enter a room under a name of their own choosing.
        rows = c.Query("SELECT display_name FROM accounts WHERE player_id = ?", {ctx.playerId});
    });
    if (rows.empty()) Fail(ErrorCode::AccountNotFound, "account not found");
    ticket::RoomTicket t;
    t.playerId = ctx.playerId;
    t.displayName = rows[0][0].value_or("");
    t.region = region;
    t.expiresAt = Now() + cfg.ticketSeconds;
    ojson out;
    out["ticket"] = ticket::Sign(t, ticketKey);
    out["expiresAt"] = t.expiresAt;
    return out;
}

ojson Server::Impl::GuestTicket(Ctx& ctx) {
    const std::string region = TicketRegion(ctx.body);
    bool allowed = true;
    store->Write([&](DbConn& c) {
        // Guests have no account to count by, so the limit is kept per remote address. The refusal
        // is raised after the write has ended and doesn't abort it.
        allowed = Allow(c, "guest-ticket:" + ctx.req.remote_addr, cfg.guestTicketsPerMinute, 1);
    });
    if (!allowed) Fail(ErrorCode::RateLimited, "too many guest tickets; try later");
    // An id of the backend's own drawing, longer than any display name and shaped unlike an account's, so a
    // guest is never taken for an account; no display name, so the room knows the guest by its own nick.
    ticket::RoomTicket t;
    t.playerId = "guest-" + util::RandomHex(16);
    t.region = region;
    t.expiresAt = Now() + cfg.ticketSeconds;
    ojson out;
    out["ticket"] = ticket::Sign(t, ticketKey);
    out["expiresAt"] = t.expiresAt;
    return out;
}

ojson Server::Impl::LoginSocial(Ctx& ctx) {
    if (!cfg.socialStandIn) Fail(ErrorCode::InvalidSocialToken, "social login is not enabled on this server");
    std::string token = RequireString(ctx.body, "accessToken");
    bool create = OptionalBool(ctx.body, "createAccount", false);
    auto uid = VerifySocialToken(token);
    if (!uid) Fail(ErrorCode::InvalidSocialToken, "social access token not valid");
    std::string playerId;
    bool created = false;
    // A second round is needed when two first logins of one social user run in parallel. Both find
    // no account and both insert; the loser gets a unique violation, goes round again and finds
    // the winner's account, with `created` false.
    for (int attempt = 0; attempt < 2 && playerId.empty(); ++attempt) {
        try {
            store->Write([&](DbConn& c) {
                auto rows = c.Query("SELECT player_id FROM accounts WHERE social_uid = ?", {*uid});
                if (!rows.empty()) {
                    playerId = *rows[0][0];
                } else if (create) {
                    playerId = NewAccount(c, nullptr, nullptr, nullptr, *uid);
                    created = true;
                }
            });
        } catch (const DbError& e) {
            if (e.kind != DbError::Kind::Unique) throw;  // created meanwhile by a parallel login: read it again
            // The loop goes on only while the id is empty, and the answer must not call an account
            // new that another login created.
            playerId.clear();
            created = false;
        }
        // Without createAccount a second lookup has no purpose, so a missing link goes straight to
        // AccountNotFound.
        if (!create) break;
    }
    if (playerId.empty()) Fail(ErrorCode::AccountNotFound, "no account is linked to this social user");
    return LoginAnswer(playerId, created);
}

}  // namespace backend

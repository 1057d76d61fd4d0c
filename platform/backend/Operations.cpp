// Store page, remote settings, analytics intake, health and metrics.
#include "platform/backend/ServerImpl.h"

namespace backend {

// The handlers keep `this` and read cfg while a request runs, so the Impl must outlive them. The
// inner lambdas capture by reference, which holds only if Guard runs them before it returns.
void Server::Impl::OtherRoutes() {
    Route("GET", "/store/apps/details", [this](const httplib::Request& req, httplib::Response& res) {
        Guard("/store/apps/details", req, res, [&] {
            if (req.get_param_value("id") != cfg.storePackage) {
                res.status = 404;
                res.set_content("<html><body>Not found</body></html>", "text/html; charset=utf-8");
                return;
            }
            std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + cfg.socialAppName +
                               "</title></head><body>\n<h1>" + cfg.socialAppName +
                               "</h1>\n<div class=\"details\"><div class=\"label\">Current Version</div>"
                               "<div itemprop=\"softwareVersion\">" +
                               cfg.storeVersion + "</div></div>\n</body></html>\n";
            res.set_content(html, "text/html; charset=utf-8");
        });
    });
    Route("GET", "/settings", [this](const httplib::Request& req, httplib::Response& res) {
        Guard("/settings", req, res, [&] {
            // The tag is the version value in quotes: version 7 gives "7", and settings without a
            // version give "0". Changed settings need a new version, or clients holding the old
            // tag keep getting 304.
            std::string etag = "\"" + cfg.remoteSettings.value("version", json(0)).dump() + "\"";
            res.set_header("ETag", etag);
            // ETag is set before this test, so the 304 carries it too.
            if (req.get_header_value("If-None-Match") == etag) {
                res.status = 304;
                return;
            }
            res.set_content(cfg.remoteSettings.dump(), "application/json");
        });
    });
    JsonRoute("/analytics/events", false, [this](Ctx& ctx) { return Analytics(ctx); });
    Route("GET", "/rooms/regions", [this](const httplib::Request& req, httplib::Response& res) {
        Guard("/rooms/regions", req, res, [&] {
            // Starts as an object so that an empty roomServers is sent as {} and not as null.
            ojson regions = ojson::object();
            for (const auto& [region, address] : cfg.roomServers) regions[region] = address;
            ojson data;
            data["regions"] = regions;
            SendData(res, data);
        });
    });
    Route("GET", "/health", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"status\":\"ok\"}", "application/json");
    });
    Route("GET", "/metrics", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(MetricsText(), "text/plain; version=0.0.4");
    });
}

// Checks the whole batch into rows first and writes them afterwards, so a bad event is refused
// before anything is stored.
ojson Server::Impl::Analytics(Ctx& ctx) {
    std::optional<std::string> player;
    // The token is optional: without the header, player stays empty and the events are stored with
    // a null player_id.
    if (!ctx.req.get_header_value(kTokenHeader).empty()) player = Authenticate(ctx.req);
    const json& events = Member(ctx.body, "events");
    if (!events.is_array()) Fail(ErrorCode::InvalidRequest, "events must be a list");
    if (events.size() > 100) Fail(ErrorCode::RequestTooLarge, "at most 100 events per batch");
    auto device = OptionalString(ctx.body, "deviceId");
    if (device && device->size() > 128) Fail(ErrorCode::InvalidRequest, "deviceId too long");
    struct Row {
        std::string name, params;
        DbValue time;
    };
    std::vector<Row> rows;
    for (auto& e : events) {
        if (!e.is_object()) Fail(ErrorCode::InvalidRequest, "each event must be an object");
        std::string name = RequireString(e, "name");
        std::size_t n = 0;
        if (!util::CleanUtf8(name, n) || n < 1 || n > 64) Fail(ErrorCode::InvalidRequest, "event name must be 1 to 64 characters");
        const json& params = Member(e, "params");
        if (!params.is_null() && !params.is_object()) Fail(ErrorCode::InvalidRequest, "params must be an object");
        if (params.is_object() && params.size() > 20) Fail(ErrorCode::InvalidRequest, "at most 20 parameters");
        if (params.is_object())
            for (auto& [k, v] : params.items()) {
                // These sizes count bytes, not characters: a name of 40 two-byte letters is 80
                // long and is refused.
                if (k.size() > 64) Fail(ErrorCode::InvalidRequest, "parameter name too long");
                // A value that is not a string must be a number or boolean, so null, lists and
                // nested objects are refused.
                if (v.is_string() ? v.get_ref<const std::string&>().size() > 256 : !(v.is_number() || v.is_boolean()))
                    Fail(ErrorCode::InvalidRequest, "parameters must be short strings, numbers or booleans");
            }
        const json& t = Member(e, "time");
        if (!t.is_null() && !t.is_number_integer()) Fail(ErrorCode::InvalidRequest, "time must be an integer");
        // Null params become "{}", so the column holds the text of an object in each row; a null
        // time stays null.
        rows.push_back({name, params.is_object() ? params.dump() : "{}",
                        t.is_null() ? DbValue(nullptr) : DbValue(t.get<std::int64_t>())});
    }
    std::int64_t now = Now();
    // Stays true for an empty batch, which skips the store and is answered with accepted 0.
    bool allowed = true;
    if (!rows.empty())
        store->Write([&](DbConn& c) {
            // The address's rate is kept in the store, shared by every instance.
            allowed = Allow(c, "analytics:" + ctx.req.remote_addr, cfg.analyticsPerMinute, static_cast<int>(rows.size()));
            // Allow gets the number of events, so a batch of 40 asks for 40 at once and is taken
            // whole or not at all. This return only leaves the callback; Fail is called after
            // Write has ended.
            if (!allowed) return;
            for (auto& r : rows)
                c.Exec("INSERT INTO events (player_id, device_id, name, params, client_time, received) VALUES (?, ?, ?, ?, ?, ?)",
                       {player ? DbValue(*player) : DbValue(nullptr), device ? DbValue(*device) : DbValue(nullptr),
                        r.name, r.params, r.time, now});
        });
    if (!allowed) Fail(ErrorCode::RateLimited, "too many events; try later");
    ojson out;
    out["accepted"] = rows.size();
    return out;
}

// The lock is held until the text is complete, so the lines agree with each other as long as
// updates take metricsMutex too.
std::string Server::Impl::MetricsText() {
    std::lock_guard lock(metricsMutex);
    std::string out;
    auto line = [&](const std::string& name, const std::string& endpoint, const std::string& extra, const std::string& v) {
        out += name + "{endpoint=\"" + endpoint + "\"" + extra + "} " + v + "\n";
    };
    for (auto& [ep, s] : metrics) {
        line("drovask_requests_total", ep, "", std::to_string(s.requests));
        line("drovask_errors_total", ep, "", std::to_string(s.errors));
        line("drovask_latency_seconds_sum", ep, "", std::to_string(s.latencySum));
        line("drovask_latency_seconds_max", ep, "", std::to_string(s.latencyMax));
        // The buckets hold separate counts, but each printed line counts everything up to its
        // bound: 3, 2, 0 are printed as 3, 5, 5.
        std::uint64_t cumulative = 0;
        for (std::size_t b = 0; b < s.buckets.size(); ++b) {
            cumulative += s.buckets[b];
            // One label per bucket, in the same order. A new bucket needs a label here, since an
            // index past the eighth would read outside the array.
            static const char* kLabels[] = {"0.001", "0.005", "0.01", "0.05", "0.1", "0.5", "1", "+Inf"};
            std::string le = kLabels[b];
            line("drovask_latency_seconds_bucket", ep, ",le=\"" + le + "\"", std::to_string(cumulative));
        }
    }
    return out;
}

}  // namespace backend

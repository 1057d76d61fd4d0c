/*
 * Keeps the published probes in one process-wide list and answers queries by running the matching
 * callback at that moment, so no result is cached between calls. The Add functions append an entry
 * with one callback set; a lookup by name searches from the newest end, while the player and
 * value-name queries walk the whole list. A ProbeHandle ties an entry to its owner's lifetime by
 * passing the stored id to Remove.
 */
#include "platform/engine/PlayProbes.h"

#include <algorithm>

namespace engine {
namespace {

// Which callback is non-empty tells the kind of probe, so a target and a value may share a name
// without hiding each other.
struct Entry {
    int id;
    std::string name;
    PlayProbes::TargetFn target;
    PlayProbes::ValueFn value;
    PlayProbes::PlayersFn players;
    PlayProbes::ViewFn view;
    PlayProbes::PlayersFn group;  // a named group of marks (name: the group's)
};
std::vector<Entry> g_entries;
// Starts at 1 because a ProbeHandle uses 0 for holding nothing.
int g_next = 1;

// The result points into g_entries, so adding or removing a probe can invalidate it; callers copy
// the callback out before running it.
template <class Pick>
const Entry* Latest(const std::string& name, Pick has) {
    for (auto it = g_entries.rbegin(); it != g_entries.rend(); ++it)
        if (it->name == name && has(*it)) return &*it;
    return nullptr;
}

}  // namespace

int PlayProbes::AddTarget(std::string name, TargetFn fn) {
    g_entries.push_back({g_next, std::move(name), std::move(fn), {}, {}, {}, {}});
    return g_next++;
}
int PlayProbes::AddValue(std::string name, ValueFn fn) {
    g_entries.push_back({g_next, std::move(name), {}, std::move(fn), {}, {}, {}});
    return g_next++;
}
int PlayProbes::AddPlayers(PlayersFn fn) {
    g_entries.push_back({g_next, {}, {}, {}, std::move(fn), {}, {}});
    return g_next++;
}
int PlayProbes::AddView(ViewFn fn) {
    g_entries.push_back({g_next, {}, {}, {}, {}, std::move(fn), {}});
    return g_next++;
}
int PlayProbes::AddGroup(std::string name, PlayersFn fn) {
    g_entries.push_back({g_next, std::move(name), {}, {}, {}, {}, std::move(fn)});
    return g_next++;
}
void PlayProbes::Remove(int id) {
    std::erase_if(g_entries, [id](const Entry& e) { return e.id == id; });
}

std::optional<ProbeTarget> PlayProbes::Target(const std::string& name) {
    const Entry* e = Latest(name, [](const Entry& x) { return bool(x.target); });
    if (!e) return std::nullopt;
    auto fn = e->target;  // a copy: the provider may change the list
    return fn();
}
std::optional<ProbeValue> PlayProbes::Value(const std::string& name) {
    const Entry* e = Latest(name, [](const Entry& x) { return bool(x.value); });
    if (!e) return std::nullopt;
    auto fn = e->value;
    return fn();
}
std::vector<std::string> PlayProbes::ValueNames() {
    std::vector<std::string> names;
    for (const Entry& e : g_entries)
        if (e.value) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
std::vector<ProbePlayer> PlayProbes::Players() {
    std::vector<ProbePlayer> out;
    // Copied first: a provider may register or remove probes while it runs.
    std::vector<PlayersFn> fns;
    for (const Entry& e : g_entries)
        if (e.players) fns.push_back(e.players);
    for (auto& fn : fns) {
        auto more = fn();
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}
std::optional<std::vector<ProbePlayer>> PlayProbes::Group(const std::string& name) {
    const Entry* e = Latest(name, [](const Entry& x) { return bool(x.group); });
    if (!e) return std::nullopt;
    auto fn = e->group;
    return fn();
}
// Asks just the newest view provider: when that one returns nullopt, an earlier one is not tried.
std::optional<ProbeView> PlayProbes::View() {
    for (auto it = g_entries.rbegin(); it != g_entries.rend(); ++it)
        if (it->view) {
            auto fn = it->view;
            return fn();
        }
    return std::nullopt;
}
// Leaves g_next running, so a handle that outlives this call holds an id no later entry gets, and
// its Remove does nothing.
void PlayProbes::Clear() {
    g_entries.clear();
}

ProbeHandle& ProbeHandle::operator=(ProbeHandle&& o) noexcept {
    // Without this test a self-move would remove the probe and zero its id.
    if (this != &o) {
        if (id_) PlayProbes::Remove(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}
ProbeHandle::~ProbeHandle() {
    if (id_) PlayProbes::Remove(id_);
}

}  // namespace engine

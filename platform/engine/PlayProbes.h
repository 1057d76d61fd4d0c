#pragma once
// Named probes that game components publish for headless input scripts (drovask --play): screen targets
// a script may touch (the movement pad, the look area, the fire button...), values it may wait on
// ("roundState", "ownHealth", "viewYaw"...) and the players present with their positions. The script runner
// reads only these and the UI toolkit, so it needs no game code. All on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

struct ProbeTarget {
    Vector2 screen;   // pixels, origin lower left
    float reach = 0;  // how far a drag from `screen` goes at full strength (pixels); 0 when not a pad
};

using ProbeValue = std::variant<bool, double, std::string>;

// The local view: where the camera stands and where it looks (yaw: degrees about y, 0 along +z, 90 along +x;
// pitch: degrees above the horizontal).
struct ProbeView {
    Vector3 position;
    float yaw = 0;
    float pitch = 0;
};

struct ProbePlayer {
    std::string name;
    Vector3 position;
};

class PlayProbes {
  public:
    using TargetFn = std::function<std::optional<ProbeTarget>()>;
    using ValueFn = std::function<std::optional<ProbeValue>()>;
    using PlayersFn = std::function<std::vector<ProbePlayer>()>;
    using ViewFn = std::function<std::optional<ProbeView>()>;

    // Each returns an id for Remove; a later provider of the same name hides an earlier one until removed.
    static int AddTarget(std::string name, TargetFn fn);
    static int AddValue(std::string name, ValueFn fn);
    static int AddPlayers(PlayersFn fn);
    static int AddView(ViewFn fn);
    // A named group of marks a script may aim at (the monsters of a mission...): each mark's name and the
    // point to aim at. Apart from the players.
    static int AddGroup(std::string name, PlayersFn fn);
    static void Remove(int id);

    // nullopt when no provider has that name or the provider has nothing now.
    static std::optional<ProbeTarget> Target(const std::string& name);
    static std::optional<ProbeValue> Value(const std::string& name);
    // The names of the published values, sorted, each once.
    static std::vector<std::string> ValueNames();
    // Every provider's players, in registration order.
    static std::vector<ProbePlayer> Players();
    // The latest provider of that group's marks; nullopt when no provider has that name.
    static std::optional<std::vector<ProbePlayer>> Group(const std::string& name);
    // The latest view provider's view.
    static std::optional<ProbeView> View();
    static void Clear();
};

// Removes its probe when it goes out of scope (a component keeps one per probe it publishes).
class ProbeHandle {
  public:
    ProbeHandle() = default;
    explicit ProbeHandle(int id) : id_(id) {}
    ProbeHandle(ProbeHandle&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    ProbeHandle& operator=(ProbeHandle&& o) noexcept;
    ProbeHandle(const ProbeHandle&) = delete;
    ProbeHandle& operator=(const ProbeHandle&) = delete;
    ~ProbeHandle();

  private:
    int id_ = 0;
};

}  // namespace engine

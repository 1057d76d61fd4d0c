/*
 * Holds the current input in one shared State and answers questions about it for the running
 * frame. Keys and mouse buttons go through two stages: the setters record only the wanted state,
 * and BeginFrame compares it with the held state to find what went down or up, which the getters
 * then read. Touches, the mouse position and axis values skip that stage and show as soon as they
 * are set.
 */
#include "platform/engine/Input.h"

#include <array>
#include <map>
#include <set>

#include "platform/engine/Log.h"

namespace engine {

namespace {
constexpr int kKeys = static_cast<int>(KeyCode::Count);
struct State {
    std::vector<Touch> touches;
    bool multiTouch = true;
    Vector3 mouse;
    // wanted is the last state fed in, held the state as of the last BeginFrame; down and up last
    // until the next one.
    std::array<bool, kKeys> wanted{}, held{}, down{}, up{};
    std::array<bool, 3> buttonWanted{}, button{}, buttonDown{}, buttonUp{};
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> warned;
};
State g;

int K(KeyCode k) {
    return static_cast<int>(k);
}
bool Valid(int button) {
    return button >= 0 && button < 3;
}
}  // namespace

int Input::TouchCount() {
    return static_cast<int>(g.touches.size());
}
Touch Input::GetTouch(int i) {
    if (i < 0 || i >= TouchCount()) return {};
    return g.touches[static_cast<std::size_t>(i)];
}
const std::vector<Touch>& Input::Touches() {
    return g.touches;
}
bool Input::TouchSupported() {
    return true;
}
bool Input::MultiTouchEnabled() {
    return g.multiTouch;
}
void Input::SetMultiTouchEnabled(bool on) {
    g.multiTouch = on;
}

Vector3 Input::MousePosition() {
    return g.mouse;
}
bool Input::GetMouseButton(int b) {
    return Valid(b) && g.button[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return Valid(b) && g.buttonDown[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return Valid(b) && g.buttonUp[static_cast<std::size_t>(b)];
}

bool Input::GetKey(KeyCode k) {
    // Index 0 is None, which never reads as held, and kKeys is the array size, so a value outside
    // the enum gives false instead of a read past the end.
    return K(k) > 0 && K(k) < kKeys && g.held[static_cast<std::size_t>(K(k))];
}
bool Input::GetKeyDown(KeyCode k) {
    return K(k) > 0 && K(k) < kKeys && g.down[static_cast<std::size_t>(K(k))];
}
bool Input::GetKeyUp(KeyCode k) {
    return K(k) > 0 && K(k) < kKeys && g.up[static_cast<std::size_t>(K(k))];
}
bool Input::AnyKey() {
    for (bool h : g.held)
        if (h) return true;
    for (bool b : g.button)
        if (b) return true;
    return false;
}
bool Input::AnyKeyDown() {
    for (bool d : g.down)
        if (d) return true;
    for (bool b : g.buttonDown)
        if (b) return true;
    return false;
}

float Input::GetAxisRaw(std::string_view name) {
    // A stored value wins even when it is 0, so the keys count again only after ClearAxis or
    // Reset.
    auto it = g.axes.find(name);
    if (it != g.axes.end()) return it->second;
    // Opposite keys cancel out and two keys for one side count once: A with D gives 0, D with
    // RightArrow gives 1.
    auto pair = [](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        float v = 0;
        if (GetKey(pos1) || GetKey(pos2)) v += 1;
        if (GetKey(neg1) || GetKey(neg2)) v -= 1;
        return v;
    };
    if (name == "Horizontal") return pair(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow);
    if (name == "Vertical") return pair(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow);
    if (!g.warned.count(name)) {
        g.warned.insert(std::string(name));
        LogError("Input axis " + std::string(name) + " is not set up");
    }
    return 0;
}

float Input::GetAxis(std::string_view name) {
    return GetAxisRaw(name);
}

void Input::SetTouches(std::vector<Touch> touches) {
    g.touches = std::move(touches);
}
void Input::SetMousePosition(Vector3 p) {
    g.mouse = p;
}
void Input::SetMouseButton(int b, bool held) {
    if (Valid(b)) g.buttonWanted[static_cast<std::size_t>(b)] = held;
}
void Input::SetKey(KeyCode k, bool held) {
    if (K(k) > 0 && K(k) < kKeys) g.wanted[static_cast<std::size_t>(K(k))] = held;
}
void Input::SetAxis(std::string_view name, float value) {
    float v = value < -1 ? -1 : value > 1 ? 1 : value;
    g.axes.insert_or_assign(std::string(name), v);
}
void Input::ClearAxis(std::string_view name) {
    auto it = g.axes.find(name);
    if (it != g.axes.end()) g.axes.erase(it);
}
void Input::Reset() {
    // Held keys end without an up event, since wanted and held are cleared together.
    g = State();
}

void Input::BeginFrame() {
    for (int i = 0; i < kKeys; ++i) {
        auto k = static_cast<std::size_t>(i);
        // Both events need the old held value, so it is overwritten last. A new press has wanted
        // true and held false, which gives down; a frame later both are true and down is false
        // again.
        g.down[k] = g.wanted[k] && !g.held[k];
        g.up[k] = !g.wanted[k] && g.held[k];
        g.held[k] = g.wanted[k];
    }
    for (std::size_t b = 0; b < 3; ++b) {
        g.buttonDown[b] = g.buttonWanted[b] && !g.button[b];
        g.buttonUp[b] = !g.buttonWanted[b] && g.button[b];
        g.button[b] = g.buttonWanted[b];
    }
}

}  // namespace engine

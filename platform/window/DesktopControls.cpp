#include "platform/window/DesktopControls.h"

#include <cmath>

#include "platform/engine/Cursor.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayProbes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace window {
namespace {

using engine::KeyCode;
using engine::Vector2;

// A look drag is lifted and laid again at the look area past this far from where it started.
constexpr float kLookSpan = 300;

struct KeyBinding {
    KeyCode key;
    const char* target;
};
// Keys that press HUD buttons (held while the key is).
constexpr KeyBinding kKeyButtons[] = {
    {KeyCode::Space, "jumpButton"},  {KeyCode::R, "reloadButton"},   {KeyCode::Q, "changeButtonGO"},
    {KeyCode::H, "healthButton"}, {KeyCode::T, "chatButton"},     {KeyCode::Tab, "scoreboardButton"},
};

bool IsMoveKey(KeyCode k) {
    return k == KeyCode::W || k == KeyCode::A || k == KeyCode::S || k == KeyCode::D;
}

}  // namespace

const std::vector<DesktopBinding>& DesktopBindings() {
    static const std::vector<DesktopBinding> table = {
        {"W A S D", "Move", "movePad"},
        {"Mouse (pointer locked)", "Look", "lookArea"},
        {"Left button (pointer locked)", "Fire", "fire"},
        {"Right button (pointer locked)", "Aim", "aimButton"},
        {"Space", "Jump", "jumpButton"},
        {"R", "Reload", "reloadButton"},
        {"Q", "Change weapon", "changeButtonGO"},
        {"H", "Health kit", "healthButton"},
        {"T", "Chat", "chatButton"},
        {"Tab", "Scoreboard", "scoreboardButton"},
        {"Escape", "Free the pointer; when free, settings", "settingsButton"},
    };
    return table;
}

std::optional<Vector2> TargetPoint(const std::string& target) {
    if (auto t = engine::PlayProbes::Target(target)) return t->screen;
    engine::GameObject* go = engine::GameObject::Find(target);
    if (!go || !go->ActiveInHierarchy()) return std::nullopt;
    if (auto* rect = go->GetComponent<ui::canvas::RectTransform>(); rect && ui::canvas::Canvas::Of(go->GetTransform()))
        return rect->PixelRect().Center();
    auto* collider = go->GetComponent<ui::UICollider>();
    if (!collider || !collider->IsActiveAndEnabled()) return std::nullopt;
    const engine::Rect box = collider->LocalBox();
    const engine::Vector3 world = go->GetTransform()->TransformPoint({box.Center().x, box.Center().y, 0});
    ui::UIRoot* root = ui::UIRoot::Of(go->GetTransform());
    return root ? root->WorldToScreen(world) : Vector2{world.x, world.y};
}

bool DesktopControls::Key(KeyCode key, bool down) {
    // Typing into a text field is typing, not playing.
    if (down && ui::UIInput::Selection()) return false;
    if (key == KeyCode::Escape) {
        if (!down) return locked_;
        if (locked_) {
            Lock(false);
            return true;
        }
        if (!TargetPoint("settingsButton")) return false;
        Hold("settingsButton", true);
        Hold("settingsButton", false);
        return true;
    }
    if (IsMoveKey(key)) {
        if (down)
            moveKeys_.insert(key);
        else
            moveKeys_.erase(key);
        return false;  // the keys' own state (the axes) stays as it is
    }
    for (const KeyBinding& b : kKeyButtons)
        if (b.key == key) {
            if (down && !TargetPoint(b.target)) return false;
            Hold(b.target, down);
            return true;
        }
    return false;
}

bool DesktopControls::Button(int button, bool down, Vector2 at) {
    if (!locked_) {
        // A left click that no widget takes, on a screen with a look area, locks the pointer.
        if (button != 0 || !down || !engine::PlayProbes::Target("lookArea")) return false;
        if (ui::canvas::RaycastTop(at) || ui::UISystem::HitTest(at)) return false;
        Lock(true);
        return true;
    }
    if (button == 0) Hold("fire", down);
    if (button == 1) Hold("aimButton", down);
    return true;
}

bool DesktopControls::Motion(float dx, float dy) {
    if (!locked_) return false;
    pendingLook_ = pendingLook_ + Vector2{dx, -dy};
    return true;
}

void DesktopControls::Hold(const std::string& target, bool down) {
    auto it = held_.find(target);
    if (!down) {
        if (it == held_.end()) return;
        // A finger that went down in this frame still lifts: the window sends its end a frame later.
        fingers_.up(it->second, TargetPoint(target).value_or(Vector2{}));
        held_.erase(it);
        return;
    }
    if (it != held_.end()) return;
    if (auto p = TargetPoint(target)) held_[target] = fingers_.down(*p);
}

void DesktopControls::PlacePad() {
    auto pad = engine::PlayProbes::Target("movePad");
    Vector2 dir;
    if (moveKeys_.count(KeyCode::W)) dir.y += 1;
    if (moveKeys_.count(KeyCode::S)) dir.y -= 1;
    if (moveKeys_.count(KeyCode::D)) dir.x += 1;
    if (moveKeys_.count(KeyCode::A)) dir.x -= 1;
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    if (!pad || len == 0) {
        if (padFinger_) fingers_.up(*padFinger_, padAt_);
        padFinger_.reset();
        return;
    }
    // The finger starts on the pad's centre and then leans towards the keys' direction at full reach.
    if (!padFinger_) {
        padAt_ = pad->screen;
        padFinger_ = fingers_.down(padAt_);
        return;
    }
    const Vector2 at = pad->screen + Vector2{dir.x / len * pad->reach, dir.y / len * pad->reach};
    if (at != padAt_) {
        padAt_ = at;
        fingers_.move(*padFinger_, at);
    }
}

void DesktopControls::Update() {
    PlacePad();
    auto look = engine::PlayProbes::Target("lookArea");
    if (locked_ && !look) Lock(false);
    if (!locked_) return;
    for (auto it = held_.begin(); it != held_.end();)  // a button that went away lifts its finger
        if (!TargetPoint(it->first)) {
            fingers_.up(it->second, {});
            it = held_.erase(it);
        } else {
            ++it;
        }
    if (pendingLook_ == Vector2{}) return;
    if (lookFinger_ && (lookAt_ - lookOrigin_).Magnitude() > kLookSpan) {
        fingers_.up(*lookFinger_, lookAt_);
        lookFinger_.reset();
        return;  // the motion goes to the next finger, laid next frame
    }
    if (!lookFinger_) {
        lookOrigin_ = lookAt_ = look->screen;
        lookFinger_ = fingers_.down(lookAt_);
        return;  // it moves from the next frame on, as a finger that lands first
    }
    lookAt_ = lookAt_ + pendingLook_;
    pendingLook_ = {};
    fingers_.move(*lookFinger_, lookAt_);
}

void DesktopControls::Lock(bool on) {
    if (on == locked_) return;
    locked_ = on;
    engine::Cursor::SetLockState(on ? engine::CursorLockMode::Locked : engine::CursorLockMode::None);
    engine::Cursor::SetVisible(!on);
    if (on) return;
    if (lookFinger_) fingers_.up(*lookFinger_, lookAt_);
    lookFinger_.reset();
    pendingLook_ = {};
    for (const auto& [target, id] : held_) fingers_.up(id, TargetPoint(target).value_or(Vector2{}));
    held_.clear();
}

void DesktopControls::Release() {
    Lock(false);
    for (const auto& [target, id] : held_) fingers_.up(id, TargetPoint(target).value_or(Vector2{}));
    held_.clear();
    moveKeys_.clear();
    if (padFinger_) fingers_.up(*padFinger_, padAt_);
    padFinger_.reset();
}

}  // namespace window

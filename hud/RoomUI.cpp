/*
 * Turns touches into move and look directions and draws the crosshair and hit images. Start finds
 * the canvas parts by scene path and keeps references to them. Each Update then draws from a
 * snapshot taken by View, after which StepTouches refreshes the two touch slots that StepPad and
 * StepLook read, so it must run before them. A slot belongs to one finger id from the touch's
 * start to its end. The results go into static GameSettings fields that are rewritten every frame.
 */
#include "hud/RoomUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "match/GameSettings.h"
#include "match/RoomController.h"
#include "match/SpawnManager.h"
#include "player/PlayerNetwork.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"

namespace {

// Only the first slash separates the root object from the rest: "Canvas/CrosshairRoot/Crosshair 0"
// finds "Canvas", then asks its transform for "CrosshairRoot/Crosshair 0". Null when either part
// is not found.
engine::GameObject* FindPath(const std::string& path) {
    auto slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* t = root->GetTransform()->Find(path.substr(slash + 1));
    return t ? t->GetGameObject() : nullptr;
}

// Reuses a component that is already there and adds one only when it is lacking. A null object
// passes through as null.
template <class T>
T* Need(engine::GameObject* go) {
    if (!go) return nullptr;
    if (auto* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
}

void SetLayerDeep(engine::Transform* t, int layer) {
    t->GetGameObject()->SetLayer(layer);
    for (int i = 0; i < t->ChildCount(); ++i) SetLayerDeep(t->GetChild(i), layer);
}

}  // namespace

float RoomUI::MoveAxis(float travel) {
    // There is no ramp from zero: at 19 pixels the axis jumps to about 0.25, 30 pixels give 0.4,
    // and from 75 pixels on it stays at full.
    if (std::fabs(travel) < 19) return 0;
    return std::clamp(travel / 75.0f, -1.0f, 1.0f);
}

// 11 pixels give 2; the limit is reached at 30.25 pixels in one frame.
float RoomUI::LookAxis(float delta) { return std::clamp(delta / 5.5f, -5.5f, 5.5f); }

void RoomUI::Start() {
    rc = GetComponent<RoomController>();
    InitializeGUI();
}

void RoomUI::InitializeGUI() {
    // The canvas the spawn manager registers, else the scene's root "Canvas".
    engine::GameObject* canvasGo = SpawnManager::Static ? SpawnManager::Static->canvas.get() : nullptr;
    if (!canvasGo) canvasGo = FindPath("Canvas");
    // Without a canvas the references stay empty, which the drawing and pad steps check before
    // use.
    if (!canvasGo) return;
    initialized_ = true;
    canvasGo->GetTransform()->SetPosition({0, 0, 0});
    mainCanvas = Need<ui::canvas::Canvas>(canvasGo);
    mainCanvas->renderMode = ui::canvas::Canvas::RenderMode::ScreenSpaceOverlay;
    mainCanvas->pixelPerfect = true;
    mainCanvas->scaleFactor = 1;
    mainCanvas->referencePixelsPerUnit = 100;
    engine::Transform* canvasT = canvasGo->GetTransform();

    if (auto* root = FindPath("Canvas/CrosshairRoot")) {
        crosshairRoot = root;
        root->GetTransform()->SetParent(canvasT, false);
        // Turns for the top, bottom, left and right bar. The order must match the positions in
        // UpdateCrosshair.
        static const float kTurn[4] = {0, 180, 90, -90};
        for (int j = 0; j < 4; ++j) {
            auto* bar = FindPath("Canvas/CrosshairRoot/Crosshair " + std::to_string(j));
            if (!bar) continue;
            auto* img = Need<ui::canvas::Image>(bar);
            img->sprite = whiteTexture;
            auto* rect = Need<ui::canvas::RectTransform>(bar);
            rect->sizeDelta = {1, 7};
            rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
            // The pivot sits at the middle of the bar's lower end, so each turn swings the bar
            // around its inner end and it points away from the centre.
            rect->pivot = {0.5f, 0};
            bar->GetTransform()->SetParent(root->GetTransform(), false);
            bar->GetTransform()->SetLocalPosition({0, 0, 0});
            rect->SetRotationZ(kTurn[j]);
            crosshairSet[static_cast<std::size_t>(j)] = img;
        }
    }
    for (int i = 0; i < 4; ++i) {
        auto* go = FindPath("Canvas/HitDetector " + std::to_string(i));
        if (!go) continue;
        auto* img = Need<ui::canvas::Image>(go);
        img->sprite = hitDetectorTexture;
        img->color = {1, 1, 1, 0};
        hitDetectorSet[static_cast<std::size_t>(i)] = img;
    }
    if (auto* circle = FindPath("Canvas/Moviment Circle")) moveTouch.backgroundCircle = Need<ui::canvas::Image>(circle);
    if (auto* knob = FindPath("Canvas/Moviment Button")) {
        auto* rect = Need<ui::canvas::RectTransform>(knob);
        // Anchors and pivot at the lower left, with a canvas scale of 1, make anchoredPosition a
        // pixel position from the bottom left, directly comparable with touch positions.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0, 0};
        rect->anchoredPosition = {5, 5};
        auto* img = Need<ui::canvas::Image>(knob);
        img->sprite = navigationButton;
        moveTouch.mainButton = img;
        // Serves both as the place the knob returns to and as the area in which a touch can grab
        // it, so it is taken after the position is set.
        moveTouch.defaultArea = {rect->anchoredPosition.x, rect->anchoredPosition.y, rect->sizeDelta.x, rect->sizeDelta.y};
    }
    SetLayerDeep(canvasT, 5);
    // The canvas is left inactive once everything is wired; RoomUI does not switch it on itself.
    canvasGo->SetActive(false);
}

RoomUI::MatchView RoomUI::View() const {
    MatchView v;
    const RoomController* r = rc.get();
    if (!r) return v;
    v.leavingRoom = r->leavingRoom;
    const PlayerNetwork* me = r->playerObject ? r->playerObject->GetComponent<PlayerNetwork>() : nullptr;
    // A missing player object or PlayerNetwork counts as not alive, which hides the crosshair.
    v.playerAlive = me && !me->playerKilled;
    v.distance = r->distance;
    v.doingHitDetector = r->doingHitDetector;
    v.fades = {r->hitTopFade, r->hitBottomFade, r->hitLeftFade, r->hitRightFade};
    return v;
}

void RoomUI::Update() {
    MatchView v = View();
    UpdateCrosshair(v);
    UpdateHitImages(v);
    StepTouches();
    StepPad();
    StepLook();
}

void RoomUI::UpdateCrosshair(const MatchView& v) {
    // While leaving the room the crosshair is left as it is, neither moved nor hidden.
    if (v.leavingRoom || !crosshairRoot) return;
    // Any difference from the default field of view hides the crosshair, not just a dead player.
    if (!v.playerAlive || GameSettings::currentFOV != GameSettings::defaultFOV) {
        crosshairRoot->SetActive(false);
        return;
    }
    crosshairRoot->SetActive(true);
    engine::Rect px = mainCanvas ? mainCanvas->PixelRect() : engine::Rect{};
    const float w = px.width, h = px.height, d = v.distance;
    // On an 800 x 600 canvas with distance 5 the top bar sits at (400, 305) and the left one at
    // (395, 300).
    const engine::Vector2 at[4] = {{w / 2, h / 2 + d}, {w / 2, h / 2 - d}, {w / 2 - d, h / 2}, {w / 2 + d, h / 2}};
    for (std::size_t j = 0; j < 4; ++j)
        if (crosshairSet[j]) crosshairSet[j]->GetTransform()->SetPosition({at[j].x, at[j].y, 0});
}

void RoomUI::UpdateHitImages(const MatchView& v) {
    if (v.doingHitDetector) {
        for (std::size_t i = 0; i < 4; ++i)
            if (hitDetectorSet[i]) hitDetectorSet[i]->color = {1, 1, 1, v.fades[i]};
        hitShown_ = true;
    } else if (hitShown_) {
        for (auto& img : hitDetectorSet)
            if (img) img->color = {1, 1, 1, 0};
        hitShown_ = false;
    }
}

void RoomUI::StepTouches() {
    const float screenH = static_cast<float>(engine::Screen::Height());
    for (const engine::Touch& t : engine::Input::Touches()) {
        switch (t.phase) {
            case engine::TouchPhase::Began:
                // Touch positions count from the bottom, but MobileButtonsCheck expects y from the
                // top and flips it back: on a 600 pixel screen 100 goes in as 500 and becomes 100
                // again.
                MobileButtonsCheck(t.position.x, screenH - t.position.y, t.fingerId);
                break;
            case engine::TouchPhase::Moved:
            case engine::TouchPhase::Stationary:
                if (moveTouch.isActive && moveTouch.touchID == t.fingerId) moveTouch.currentTouchPos = t.position;
                if (fpsLookTouch.isActive && fpsLookTouch.touchID == t.fingerId) fpsLookTouch.currentTouchPos = t.position;
                break;
            case engine::TouchPhase::Ended:
            case engine::TouchPhase::Canceled:
                MobileButtonStop(t.fingerId);
                break;
        }
    }
}

void RoomUI::StepPad() {
    const engine::Vector2 rest{moveTouch.defaultArea.x, moveTouch.defaultArea.y};
    ui::canvas::RectTransform* knob = moveTouch.mainButton ? moveTouch.mainButton->Rect() : nullptr;
    if (moveTouch.isActive) {
        // touchOffset is where the finger gripped the knob, so the knob does not jump under it.
        // Resting at (5, 5) and gripped at (25, 35), a finger moved to (85, 35) puts the knob at
        // (65, 5): 60 pixels of travel, axis 0.8.
        engine::Vector2 pos = moveTouch.currentTouchPos - moveTouch.touchOffset;
        if (knob) knob->anchoredPosition = pos;
        engine::Vector2 raw = pos - rest;
        GameSettings::moveDirection = {MoveAxis(raw.x), MoveAxis(raw.y)};
    } else {
        if (knob) knob->anchoredPosition = rest;
        GameSettings::moveDirection = {0, 0};
    }
}

void RoomUI::StepLook() {
    if (fpsLookTouch.isActive) {
        // For the look slot touchOffset holds the last handled position, not a grip offset, so the
        // difference is the movement since the previous frame. A finger at rest gives zero and the
        // view stops turning.
        engine::Vector2 cur = fpsLookTouch.currentTouchPos, prev = fpsLookTouch.touchOffset;
        if (cur.x != prev.x || cur.y != prev.y) {
            GameSettings::lookDirection = {LookAxis(cur.x - prev.x), LookAxis(cur.y - prev.y)};
            fpsLookTouch.touchOffset = cur;
        } else {
            GameSettings::lookDirection = {0, 0};
        }
    } else {
        GameSettings::lookDirection = {0, 0};
        initialTouchPos = {0, 0};
    }
}

void RoomUI::MobileButtonsCheck(float x, float y, int id) {
    const int sw = engine::Screen::Width();
    const float sh = static_cast<float>(engine::Screen::Height());
    const engine::Vector2 p{x, sh - y};
    // The three checks are independent and one touch can pass several: on an 800 pixel wide
    // screen, x 450 at 200 pixels above the bottom starts a look and asks for a refill. An active
    // slot is not taken over by a second finger.
    if (moveTouch.defaultArea.Contains(p) && !moveTouch.isActive) {
        moveTouch.isActive = true;
        moveTouch.touchOffset = p - engine::Vector2{moveTouch.defaultArea.x, moveTouch.defaultArea.y};
        moveTouch.currentTouchPos = p;
        moveTouch.touchID = id;
    }
    if (x > static_cast<float>(sw / 2) && !fpsLookTouch.isActive) {
        initialTouchPos = p;
        fpsLookTouch.isActive = true;
        fpsLookTouch.touchID = id;
        fpsLookTouch.touchOffset = p;
        fpsLookTouch.currentTouchPos = p;
    }
    const float mid = static_cast<float>(sw / 2);
    // p.y counts from the bottom, so the column starts above the lowest 140 pixels; taps are
    // ignored while the menu is open.
    if (x > mid - 100 && x < mid + 100 && p.y > 140 && !GameSettings::menuOpened) {
        refillAmmoTapID = id;
        GameSettings::refillingAmmo = true;
    }
}

// Both slots are checked because one finger may hold both; a finger that holds neither changes
// nothing.
void RoomUI::MobileButtonStop(int id) {
    for (TouchMovements* m : {&moveTouch, &fpsLookTouch}) {
        if (m->isActive && m->touchID == id) {
            m->isActive = false;
            m->touchOffset = {0, 0};
            m->touchID = -1;
        }
    }
}

#pragma once
// The match's touch canvas on the room-controller object: a move pad at the lower left and a look
// swipe on the right half write GameSettings::moveDirection and lookDirection every frame, a tap in the
// centre column asks for an ammunition refill, and the canvas carries the four-bar crosshair and the
// four hit-direction images.
#include <array>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Canvas.h"

class RoomController;

class RoomUI : public engine::Behaviour {
public:
    struct TouchMovements {
        engine::Ref<ui::canvas::Image> backgroundCircle;
        engine::Ref<ui::canvas::Image> mainButton;  // the knob
        engine::Rect defaultArea;                   // the knob's resting rectangle
        engine::Vector2 touchOffset;
        engine::Vector2 currentTouchPos;
        int touchID = -1;
        bool isActive = false;
    };

    std::string whiteTexture, hitDetectorTexture, navigationButton;  // sprites (editor)
    engine::Ref<engine::GameObject> crosshairRoot;
    std::array<engine::Ref<ui::canvas::Image>, 4> crosshairSet{};   // 0 top, 1 bottom, 2 left, 3 right
    std::array<engine::Ref<ui::canvas::Image>, 4> hitDetectorSet{};  // the same order
    engine::Ref<ui::canvas::Canvas> mainCanvas;
    TouchMovements moveTouch, fpsLookTouch;
    int refillAmmoTapID = -1;
    engine::Vector2 initialTouchPos;
    engine::Ref<RoomController> rc;

    // What the crosshair and hit images show this frame (the match controller's state).
    struct MatchView {
        bool leavingRoom = false;
        bool playerAlive = false;
        float distance = 5;
        bool doingHitDetector = false;
        std::array<float, 4> fades{};  // top, bottom, left, right
    };

    // Pad travel in pixels to a move axis: below 19 pixels 0, else travel / 75 within -1..1.
    static float MoveAxis(float travel);
    // Look movement in pixels in one frame to a look axis: movement / 5.5 within -5.5..5.5.
    static float LookAxis(float delta);

    void InitializeGUI();
    // A touch that began (x, y measured from the top of the screen).
    void MobileButtonsCheck(float x, float y, int id);
    void MobileButtonStop(int id);
    void UpdateCrosshair(const MatchView& view);
    void UpdateHitImages(const MatchView& view);

    void Start() override;
    void Update() override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("whiteTexture", &RoomUI::whiteTexture);
        t.Field("hitDetectorTexture", &RoomUI::hitDetectorTexture);
        t.Field("navigationButton", &RoomUI::navigationButton);
    }

private:
    MatchView View() const;
    void StepTouches();
    void StepPad();
    void StepLook();
    bool hitShown_ = false;
    bool initialized_ = false;
};
ENGINE_COMPONENT(RoomUI)

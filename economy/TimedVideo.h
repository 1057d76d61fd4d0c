#pragma once
// The menu's free-money chests: each pays coins for a rewarded video, then cools down; they open in turn.
#include <cstdint>
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class TimedVideo : public engine::Behaviour {
public:
    int id = 0;
    float msToWait = 5000;
    engine::Ref<ui::UILabel> videoTimer;
    engine::Ref<ui::UIButton> videoButton;
    engine::Ref<TimedVideo> sonrakiTimedVideo;
    std::int64_t lastVideoOpen = 0;  // 100 ns local ticks of the last video request
    bool siradaki = false;

    std::string Key() const { return "LastVideoSave" + std::to_string(id); }
    // Seconds left of the cooldown (negative once ready).
    float TimeLeft() const;
    // "H:MM:SS" of a whole number of seconds.
    static std::string Clock(int seconds);

    bool IsChestReady();
    void WatchVideo();

    void Start() override;
    void OnEnable() override;

    static void Describe(engine::TypeBuilder& t);

private:
    engine::Routine Refresh();
};
ENGINE_COMPONENT(TimedVideo)

class FreeMoneyManager : public engine::Behaviour {
public:
    static inline engine::Ref<FreeMoneyManager> Instance;
    engine::Ref<TimedVideo> timedVideoScript_0, timedVideoScript_1, timedVideoScript_2, timedVideoScript_3;

    void Awake() override { Instance = this; }
    void Start() override { StartCoroutine(Lead()); }

    static void Describe(engine::TypeBuilder& t);

private:
    void KeepLead();
    engine::Routine Lead();
};
ENGINE_COMPONENT(FreeMoneyManager)

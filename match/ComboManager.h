#pragma once
// Counts the local player's kills in one life and announces multi-kills; keeps the profile's kill statistics and
// the match's reward counters in step.
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class ComboManager : public engine::Behaviour {
public:
    static inline engine::Ref<ComboManager> Static;
    static inline int comboSayisi = 0;        // kills since the local avatar last (re)spawned
    static inline bool headShotAktif = false;  // the kill being counted was a headshot

    int totalKillSayisi = 0, totalDoubleKill = 0, totalTripleKill = 0, totalQuadroKill = 0, totalPentaKill = 0;
    int totalDeathSayisi = 0, totalHeadShotSayisi = 0;

    // The last banner announced (level 1-10 and its text), for the HUD's multi-kill banner.
    int bannerLevel = 0;
    std::string bannerText;

    // Banner level and text for a streak (10 and above share the last).
    static const char* BannerText(int streak);

    void Start() override;
    // Counts one kill of the local player.
    void ComboCheck();

    static void Describe(engine::TypeBuilder& t) {}
};
ENGINE_COMPONENT(ComboManager)

#pragma once
// A bot's event hub and its reset, so far what the match controller uses: pausing the bot and resetting it.
#include <functional>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace QuarnelAI {

class Enemy_Master : public engine::Behaviour {
public:
    bool stopAI = false;  // while set, detection and attacks pause
    engine::Ref<engine::Transform> barTransform;  // what the hit target's energy bar follows
    static void Describe(engine::TypeBuilder& t) { t.Field("barTransform", &Enemy_Master::barTransform); }
};

class Enemy_Reset : public engine::Behaviour {
public:
    int resetCount = 0;
    // Raised by each reset (the bot's place and health are its listeners' work).
    std::function<void()> onReset;
    void CallEnemyReset() {
        ++resetCount;
        if (onReset) onReset();
    }
    static void Describe(engine::TypeBuilder& t) {}
};

ENGINE_COMPONENT_NAMED(Enemy_Master, "QuarnelAI.Enemy_Master")
ENGINE_COMPONENT_NAMED(Enemy_Reset, "QuarnelAI.Enemy_Reset")

}  // namespace QuarnelAI

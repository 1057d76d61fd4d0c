#pragma once
// A mission map's checkpoint trigger: the player entering it is offered a save of this checkpoint, or, at the
// mission's end point, the checkpoint is stored and the mission ends.
#include "platform/engine/Engine.h"
#include "platform/engine/physics/Collider.h"

class Checkpoint : public engine::Behaviour {
public:
    int checkpointID = 0;
    bool endGamePoint = false;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::TypeBuilder& t) {
        t.Field("checkpointID", &Checkpoint::checkpointID);
        t.Field("endGamePoint", &Checkpoint::endGamePoint);
    }

private:
    engine::Routine RemoveLater();
    bool ended_ = false;
};
ENGINE_COMPONENT(Checkpoint)

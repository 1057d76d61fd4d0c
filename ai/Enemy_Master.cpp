#include "ai/Enemy_Master.h"

#include "ai/EnemyTypes.h"
#include "match/RoomController.h"
#include "player/PlayerNetwork.h"

namespace QuarnelAI {

namespace {
// A program that uses the hub can load every enemy and bot template: all their types are linked with it.
[[maybe_unused]] const bool kEnemyTypes = RegisterEnemyTypes();
}  // namespace

void Enemy_Master::Describe(engine::TypeBuilder& t) {
    t.Field("networked", &Enemy_Master::networked);
    t.Field("pv", &Enemy_Master::pv);
    t.Field("barTransform", &Enemy_Master::barTransform);
    t.Field("stopAI", &Enemy_Master::stopAI);
}

rt::NetworkView* Enemy_Master::View() {
    if (!pv) pv = rt::NetworkView::Of(*GetGameObject());
    return pv.get();
}

bool Enemy_Master::IsMasterClient() {
    rt::Client* c = rt::NetObjects::CurrentClient();
    return !c || c->IsMasterClient();
}

engine::GameObject* LocalPlayerAvatar() {
    if (RoomController* rc = RoomController::Static.get())
        if (PlayerNetwork* own = rc->ourPlayer.get()) return own->GetGameObject();
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag("Player"))
        if (auto* pn = go->GetComponent<PlayerNetwork>(); pn && pn->IsMine()) return go;
    return nullptr;
}

}  // namespace QuarnelAI

/*
 * Three routines hand over to one another: one looks for the local avatar twice a second, one
 * waits until that avatar is within proximity, and the last releases the waves and opens the way
 * on. They share playerTransform, which the distance check waits for, and originrepeatTime, the
 * waves still to come. The distance check ends as it starts the waves, so one enabling sets them
 * off once.
 */
#include "ai/SpawnerProximity.h"

#include "ai/DoorManager.h"
#include "ai/Enemy_Pooling.h"
#include "ai/LocalAvatar.h"
#include "foundation/SoundController.h"

namespace QuarnelAI {

void SpawnerProximity::OnEnable() {
    myTransform = GetTransform();
    // The countdown runs on this copy, so repeatTime keeps its configured value for the next
    // enabling.
    originrepeatTime = repeatTime;
    StartCoroutine(FindPlayer());
    StartCoroutine(CheckDistance());
}

engine::Routine SpawnerProximity::FindPlayer() {
    while (!playerTransform) {
        if (engine::GameObject* me = mission::LocalAvatar()) playerTransform = me->GetTransform();
        co_await engine::WaitForSeconds(0.5f);
    }
}

engine::Routine SpawnerProximity::CheckDistance() {
    for (;;) {
        co_await engine::WaitForSeconds(0.5f);
        if (!playerTransform) continue;
        if (engine::Vector3::Distance(GetTransform()->Position(), playerTransform->Position()) < proximity) {
            StartCoroutine(Waves());
            co_return;
        }
    }
}

engine::Routine SpawnerProximity::Waves() {
    if (auto* sounds = SoundController::Static.get()) sounds->BackgroundMusic_Singleplayer(true);
    while (originrepeatTime > 0) {
        for (int i = 0; i < numberToSpawn; ++i) {
            // A short kind list or no place leaves that slot of the wave empty.
            if (i < static_cast<int>(enemy.size()) && !spawnPoints.empty()) {
                const auto& point = spawnPoints[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(spawnPoints.size())))];
                if (point) {
                    spawnPosition = point->Position();
                    if (auto* pools = Enemy_Pooling::Instance.get())
                        pools->SpawnEnemy(spawnPosition, static_cast<int>(enemy[static_cast<std::size_t>(i)]));
                }
            }
            co_await engine::EndOfFrame();
            // The pause follows empty slots too: with numberToSpawn 3 and two kinds listed, the
            // third slot spawns nothing but still takes its delay.
            co_await engine::WaitForSeconds(engine::Random::Range(minDelay, maxDelay));
        }
        co_await engine::WaitForSeconds(nextActiveDelay);
        --originrepeatTime;
    }
    co_await engine::WaitForSeconds(0.1f);
    // With isDoor set, nextToActive is left alone, even when no doorScript is assigned.
    if (isDoor) {
        if (doorScript) {
            if (auto* sounds = SoundController::Static.get()) sounds->BackgroundMusic_Singleplayer(false);
            doorScript->Arm();
        }
    } else if (nextToActive) {
        nextToActive->SetActive(true);
    }
    GetGameObject()->SetActive(false);
}

}  // namespace QuarnelAI

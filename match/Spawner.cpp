/*
 * Runs the local ghosts of ghost mode. Start records the settings and the scene's slots,
 * RakipOlustur fills both sides from the templates, and the OleniYarat loop then scans the slots,
 * counts enemy deaths and refills what is empty. Templates, current objects and alive marks share
 * one slot index per side, so these lists must stay aligned.
 */
#include "match/Spawner.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;

void Spawner::Describe(engine::TypeBuilder& t) {
    t.Field("teamAplayers", &Spawner::teamAplayers);
    t.Field("teamBplayers", &Spawner::teamBplayers);
    t.Field("teamApos", &Spawner::teamApos);
    t.Field("teamBpos", &Spawner::teamBpos);
    t.Field("teamAplayersCurrent", &Spawner::teamAplayersCurrent);
    t.Field("teamBplayersCurrent", &Spawner::teamBplayersCurrent);
    t.Field("teamAmaterial", &Spawner::teamAmaterial);
    t.Field("teamBmaterial", &Spawner::teamBmaterial);
    t.Field("bosOyuncu", &Spawner::bosOyuncu);
    t.Field("ghostModeTest", &Spawner::ghostModeTest);
}

void Spawner::Start() {
    ghostMode = PlayerPrefs::GetInt("ghostMode", 0) != 0;
    singleMode = PlayerPrefs::GetInt("SingleMode", 0) != 0;
    // Taken before any ghost exists, so RakipOlustur can tell scene objects from its own copies.
    // Until Start has run, ghostMode is false and RakipOlustur returns at once.
    sceneSlotsA_ = teamAplayersCurrent;
    sceneSlotsB_ = teamBplayersCurrent;
}

bool Spawner::CreateGhost(bool teamA, std::size_t slot) {
    auto& templates = teamA ? teamAplayers : teamBplayers;
    auto& points = teamA ? teamApos : teamBpos;
    auto& current = teamA ? teamAplayersCurrent : teamBplayersCurrent;
    // Nothing is changed when the side has no points or the slot has no template.
    if (points.empty() || slot >= templates.size() || !templates[slot]) return false;
    // The upper bound is excluded, so the result is a valid index; the list was checked for being
    // non-empty above.
    gelenPos = engine::Random::Range(0, static_cast<int>(points.size()));
    engine::Transform* p = points[static_cast<std::size_t>(gelenPos)].get();
    if (!p) return false;
    // The scene's slot list may be shorter than the templates; it only grows here, so existing
    // slots keep their objects.
    if (current.size() < templates.size()) current.resize(templates.size());
    engine::GameObject* copy = engine::Instantiate(templates[slot].get(), p->Position(), p->Rotation());
    if (copy) copy->SetActive(true);
    current[slot] = copy;
    return copy != nullptr;
}

void Spawner::RakipOlustur(int teamID) {
    if (!ghostMode || singleMode) return;
    // Reduces any non-zero id to 1, so later code can compare with 0.
    ghostTeamID = teamID != 0 ? 1 : 0;
    const bool enemyIsA = ghostTeamID == 0;
    // A second call replaces the earlier ghosts and their loop; the slots return to what the scene put there
    // (the placeholder that keeps the player's slot free stays wherever the scene set it).
    StopCoroutine("OleniYarat");
    // Destroys only objects the scene did not supply; destroying a placeholder would open the
    // player's slot to the loop.
    for (auto [list, scene] : {std::pair{&teamAplayersCurrent, &sceneSlotsA_}, std::pair{&teamBplayersCurrent, &sceneSlotsB_}}) {
        for (auto& g : *list)
            if (g && std::find(scene->begin(), scene->end(), g) == scene->end()) engine::Destroy(g.get());
        *list = *scene;
    }
    teamAplayersCurrent.resize(teamAplayers.size());
    teamBplayersCurrent.resize(teamBplayers.size());

    auto side = [&](bool teamA, bool enemy) {
        auto& templates = teamA ? teamAplayers : teamBplayers;
        // The player's own side keeps its last slot free: with 5 templates the enemy gets 5 ghosts
        // and the own side 4.
        const std::size_t count = enemy ? templates.size() : (templates.empty() ? 0 : templates.size() - 1);
        for (std::size_t i = 0; i < count; ++i) {
            engine::Log(teamA ? "Team A Bot" : "Team B Bot");
            (teamA ? olusanNamesA : olusanNamesB).assign(templates.size(), "");
            IsimVer();
            CreateGhost(teamA, i);
            (teamA ? teamAsayisi : teamBsayisi) = enemy ? 2 : 1;
            RakipStats();
            if (auto* m = (teamA ? teamAmaterial : teamBmaterial).get())
                m->SetColor("_OutlineColor", enemy ? kEnemyOutline : kFriendOutline);
        }
    };
    side(enemyIsA, true);
    side(!enemyIsA, false);
    // A slot must first be seen filled before its emptiness counts as a death, so slots empty from
    // the start add nothing to the score.
    aliveA_.assign(teamAplayersCurrent.size(), false);
    aliveB_.assign(teamBplayersCurrent.size(), false);
    StartCoroutine("OleniYarat", OleniYarat());
}

// The key depends on the slot number alone, so a stored "rakip0" names slot 0 on both sides.
// Without a stored name, each call draws a new number from 0 to 99999.
void Spawner::IsimVer() {
    for (auto* names : {&olusanNamesA, &olusanNamesB})
        for (std::size_t j = 0; j < names->size(); ++j)
            (*names)[j] = PlayerPrefs::GetString("rakip" + std::to_string(j),
                                                 "Player " + std::to_string(engine::Random::Range(0, 100000)));
}

void Spawner::RakipStats() {
    killSayisiTeamA.assign(teamAplayers.size(), 0);
    deathSayisiTeamA.assign(teamAplayers.size(), 0);
    killSayisiTeamB.assign(teamBplayers.size(), 0);
    deathSayisiTeamB.assign(teamBplayers.size(), 0);
}

// Resets only the two side totals; the per-slot counters are reset by RakipStats.
void Spawner::Resetle() {
    ghostKill = 0;
    ghostDeath = 0;
}

void Spawner::TeamNewUpdate(bool teamAHasHumans) {
    if (!ghostModeTest) return;
    auto& current = teamAHasHumans ? teamAplayersCurrent : teamBplayersCurrent;
    const std::size_t n = (teamAHasHumans ? teamAplayers : teamBplayers).size();
    if (n == 0) return;
    if (current.size() < n) current.resize(n);
    // With 5 templates this is slot 4, the one left free for the player. A filled slot is passed
    // over by the loop, so no ghost is created there.
    current[n - 1] = bosOyuncu;
}

engine::Routine Spawner::OleniYarat() {
    for (;;) {
        engine::Log("OleniYarat()");
        co_await engine::WaitForSeconds(1);
        for (bool teamA : {true, false}) {
            auto& current = teamA ? teamAplayersCurrent : teamBplayersCurrent;
            auto& alive = teamA ? aliveA_ : aliveB_;
            const bool enemySide = teamA == (ghostTeamID == 0);
            for (std::size_t i = 0; i < current.size(); ++i) {
                // The slot lists can grow after the marks were set up, so the marks are extended
                // before they are read.
                if (alive.size() < current.size()) alive.resize(current.size(), false);
                // The reference turns empty once its object is destroyed, which is how a death is
                // noticed.
                if (current[i]) {
                    alive[i] = true;
                    continue;
                }
                // An enemy ghost that was alive at the last scan has died: a kill for the player's side.
                if (alive[i] && enemySide) ++ghostDeath;
                // Cleared before the wait, so one death is counted once even if the re-creation
                // fails and the slot stays empty.
                alive[i] = false;
                engine::Log(teamA ? "Gebermis A" : "Gebermis B");
                // The pause sits inside the scan, so each empty slot delays the slots after it by
                // 2 seconds.
                co_await engine::WaitForSeconds(2);
                // Marked at once, so a ghost that dies before the next scan still counts.
                if (CreateGhost(teamA, i)) alive[i] = true;
            }
        }
    }
}

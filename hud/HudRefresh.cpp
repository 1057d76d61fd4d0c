// HudControl: the 0.1 s refresh loops that read the match controller (scores, health, ammunition,
// cash, round result panels, kill feed, chat rows, low-time tick).
#include <cmath>

#include "foundation/WeaponStats.h"
#include "hud/HudControl.h"
#include "hud/HudWidgets.h"
#include "match/GameSettings.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "match/Spawner.h"
#include "platform/ui/Markup.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerWeapons.h"

using hudw::Show;
using hudw::Text;

namespace {
// Null for a position past the end as well as for an empty reference, so a HUD with fewer labels
// or sprites than report rows works without further checks.
template <class T>
T* At(const std::vector<engine::Ref<T>>& v, std::size_t i) {
    return i < v.size() ? v[i].get() : nullptr;
}
void SetText(ui::UILabel* l, std::string s) {
    if (l) l->SetText(std::move(s));
}
}  // namespace

// Runs the step before the first wait and has no end of its own; ActionUpdate and ChatUpdate
// follow the same pattern.
engine::Routine HudControl::UIRESET() {
    for (;;) {
        UIResetStep();
        co_await engine::WaitForSeconds(0.1f);
    }
}

engine::Routine HudControl::ActionUpdate() {
    for (;;) {
        ActionStep();
        co_await engine::WaitForSeconds(0.1f);
    }
}

engine::Routine HudControl::ChatUpdate() {
    for (;;) {
        ChatStep();
        co_await engine::WaitForSeconds(0.1f);
    }
}

engine::Routine HudControl::ZamanKontrol() {
    for (;;) {
        // Below 3 seconds the sound plays and the two waits add up to 0.9 + 0.1 = 1 second, giving
        // about one tick per second. Otherwise the clock is checked every 0.1 s.
        if (auto* r = rc.get(); r && r->currentRoundTime < 3 && r->roundTimeSound) {
            hudw::Sound(&SoundController::PlayTime);
            co_await engine::WaitForSeconds(0.9f);
        }
        co_await engine::WaitForSeconds(0.1f);
    }
}

void HudControl::UIResetStep() {
    RoomController* r = rc.get();
    if (!r) return;
    const bool tdm = r->currentGameMode == "TDM";
    if (tdm) {
        // Ghost counters are used only when ghost mode is on and a spawner exists; otherwise the
        // room's team scores are shown.
        Spawner* ghosts = ghostMode ? Spawner::Static.get() : nullptr;
        if (ghosts) {
            // Ghost counters by the player's side: team A's label shows team A's kills.
            const bool ownSideA = ghosts->ghostTeamID != 0;
            // The ghosts' deaths are the kills of the player's side. With ghostDeath 7 and
            // ghostKill 4, a ghostTeamID other than 0 gives A 7 and B 4, while 0 gives A 4 and B
            // 7.
            Text(scoreLabel_A, std::to_string(ownSideA ? ghosts->ghostDeath : ghosts->ghostKill));
            Text(scoreLabel_B, std::to_string(ownSideA ? ghosts->ghostKill : ghosts->ghostDeath));
        } else {
            Text(scoreLabel_A, std::to_string(r->teamAScore));
            Text(scoreLabel_B, std::to_string(r->teamBScore));
        }
    }
    if (tdm || r->currentGameMode == "FFA") Text(timeLabel, r->roundTimeString);

    PlayerNetwork* me = r->playerObject ? r->playerObject->GetComponent<PlayerNetwork>() : nullptr;
    // A missing avatar is shown like a dead one: empty bars and no numbers.
    if (!me || me->playerKilled) {
        hudw::Value(hpSlider, 0);
        hudw::Value(armorSlider, 0);
        Text(hpText, "");
        Text(armorText, "");
        Text(WeaponAndAmmoText, "");
    } else {
        Text(hpText, std::to_string(r->currentHP));
        // The bars take 1000 points as full, so 250 health fills a quarter.
        hudw::Value(hpSlider, static_cast<float>(r->currentHP) / 1000.0f);
        Text(armorText, std::to_string(r->currentArmor));
        hudw::Value(armorSlider, static_cast<float>(r->currentArmor) / 1000.0f);
        PlayerWeapons* pw = LocalWeapons();
        const PlayerWeapons::WeaponSet* set =
            pw && pw->currentSelectedWeapon ? pw->SetOf(pw->currentSelectedWeapon.get()) : nullptr;
        // No weapon in hand, or one that belongs to no set, leaves the ammunition text empty.
        if (set) {
            Text(WeaponAndAmmoText, std::to_string(set->bulletsPerClip) + " / " + std::to_string(set->reserveBullets));
            // An empty clip asks for a reload on every refresh as long as it stays empty. If the
            // reserve is empty too, the automatic switch is called as well.
            if (set->bulletsPerClip == 0) {
                GameSettings::mobileReloading = true;
                if (set->reserveBullets == 0) AutoSwitchWeapon();
            }
        } else {
            Text(WeaponAndAmmoText, "");
        }
    }
    Text(cashText, std::to_string(r->GetCash()) + " $");

    if (tdm) {
        Text(respawnTimeText_TDM_End, std::to_string(engine::Mathf::CheckedInt(r->currentRoundTime)) + " Sec.");
        const int status = r->currentGameStatus;
        const int team = GameSettings::ourTeam;
        // A player without a team (joined late) gets the panels but no result of their own.
        auto result = [&](int won) { return team == 0 ? 0 : won; };
        // Status 1 or 2 is the number of the winning team, 3 is a draw and 0 means no result yet.
        // The branch runs on each refresh while the status lasts, so SonucAnnouncer is called
        // again and again, not once per round.
        if (status == 1 || status == 2) {
            Show(coinTotalGO, true);
            Show(canvasObje, false);
            Show(killCamGO, false);
            Show(PanelTDM, true);
            const bool ours = team == status;
            // victoryState becomes 1 for a win, 2 for a loss, 3 for a draw and 0 for a player
            // without a team. With team 2 and status 1 it is 2 and the defeat panel shows.
            victoryState = result(ours ? 1 : 2);
            Show(victoryGO, ours);
            Show(defeatGO, !ours);
            Show(drawGO, false);
            SonucAnnouncer();
        } else if (status == 3) {
            Show(victoryGO, false);
            Show(defeatGO, false);
            Show(drawGO, true);
            Show(coinTotalGO, true);
            victoryState = result(3);
            SonucAnnouncer();
            Show(canvasObje, false);
            Show(killCamGO, false);
            Show(PanelTDM, true);
        }
        if (status != 0) {
            Show(particleCamera, true);
        } else {
            // Back at status 0, the result panels of the last round are taken down.
            Show(victoryGO, false);
            Show(defeatGO, false);
            Show(drawGO, false);
        }
    } else if (r->currentGameMode == "FFA" && r->currentGameStatus == 3) {
        Show(canvasObje, false);
        Show(scoreboardPanelFFA, true);
    }

    // This has to come last: the branches above may have hidden canvasObje in this same step, and
    // the choice here depends on that. While the canvas shows, it closes the scoreboard and the
    // result panel and overrides the particle camera setting made above.
    if (hudw::Showing(canvasObje)) {
        Show(particleCamera, false);
        r->showScoreBoard = false;
        Show(scoreboardPanelFFA, false);
        Show(PanelTDM, false);
    } else {
        Show(particleCamera, true);
        Show(coinTotalGO, true);
    }
}

void HudControl::ActionStep() {
    RoomController* r = rc.get();
    // Ghost mode, or the ghost spawner's test switch, redraws the feed every step.
    const bool ghost = ghostMode || (Spawner::Static && Spawner::Static->ghostModeTest);
    // Outside ghost mode the feed is redrawn only when the update flag is set; the flag is cleared
    // at the end of the redraw.
    if (!ghost && !GameSettings::updateActionReports) return;
    // Without a room controller the list is empty, so every row is cleared. The reference keeps
    // the temporary list alive until the method ends.
    const auto& lines = r ? r->actionReports : std::vector<ActionReport>{};
    for (int i = 0; i < GameSettings::actionReportsLimit; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        ui::UILabel* left = At(vuranHud, ui);
        ui::UILabel* right = At(vurulanHud, ui);
        // Rows without a report are blanked, so old lines do not linger when the list gets
        // shorter; -1 clears the weapon picture.
        if (ui >= lines.size()) {
            if (auto* bg = At(reportBG, ui)) bg->SetActive(false);
            SetText(left, "");
            SetText(right, "");
            FindUsedWeaponForReport(i, -1);
            if (!ghost) StrikeForReport(i, 0);
            continue;
        }
        const ActionReport& line = lines[ui];
        // Both labels are emptied first because either text may be missing, and the row would then
        // keep the words of its former report.
        SetText(left, "");
        SetText(right, "");
        // Only the name is escaped, so brackets in it show as plain text. The colour prefix and
        // the closing "[-]" must reach the label as markup.
        if (!line.leftText.empty()) SetText(left, line.leftTextColor + ui::EscapeMarkup(line.leftText) + "[-]");
        FindUsedWeaponForReport(i, line.middleText);
        if (!ghost) StrikeForReport(i, line.strike);
        if (!line.rightText.empty()) SetText(right, line.rightTextColor + ui::EscapeMarkup(line.rightText) + "[-]");
        if (auto* bg = At(reportBG, ui)) bg->SetActive(true);
    }
    GameSettings::updateActionReports = false;
}

void HudControl::FindUsedWeaponForReport(int row, int iconId) {
    const R<ui::UISprite>* sprites[3] = {&usedGunSprite0, &usedGunSprite1, &usedGunSprite2};
    // There are three weapon pictures, so rows from 3 on get none even if actionReportsLimit is
    // higher.
    if (row < 0 || row > 2) return;
    ui::UISprite* s = sprites[row]->get();
    if (!s) return;
    // Tested before the table lookup, so 58 gives the headshot picture even if the table has an
    // entry at that position.
    if (iconId == 58) {
        s->SetSpriteName("HeadShot");
    } else if (iconId < 0 || iconId >= static_cast<int>(weaopanStats.size()) || !weaopanStats[static_cast<std::size_t>(iconId)]) {
        s->SetSpriteName("");  // none, or an id from the network outside the table
    } else {
        s->SetSpriteName(weaopanStats[static_cast<std::size_t>(iconId)]->spriteName);
    }
}

void HudControl::StrikeForReport(int row, int strike) {
    if (row < 0 || row > 2) return;
    const auto i = static_cast<std::size_t>(row);
    // The badge starts at 2: a strike of 0 or 1 hides it, while 3 shows it with the text "3".
    if (strike < 2) {
        if (auto* b = At(strikeGO, i)) b->SetActive(false);
        return;
    }
    if (auto* b = At(strikeGO, i)) b->SetActive(true);
    SetText(At(strikeLabel, i), std::to_string(strike));
}

void HudControl::ChatStep() {
    // Labels change only when the flag is set. A message whose timer has run out therefore stays
    // on screen until the next flagged step blanks it.
    if (!GameSettings::updateChatMessages) return;
    MultiplayerChat* chat = rc ? rc->mc.get() : nullptr;
    for (std::size_t i = 0; i < chatMessages.size(); ++i) {
        ui::UILabel* l = chatMessages[i].get();
        if (!l) continue;
        // A label is blanked when there is no chat, no message at its position, or the message's
        // time is up.
        if (chat && i < chat->messages.size() && chat->messages[i].timer > 0) {
            const ChatMessage& m = chat->messages[i];
            // Name and text both come from players, so both are escaped to keep markup in them
            // from changing the label.
            l->SetText(ui::EscapeMarkup(m.senderName) + ": " + ui::EscapeMarkup(m.text));
            // Green for senders of the local player's team, red for everyone else.
            l->color = m.senderTeamID == GameSettings::ourTeam ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
        } else {
            l->SetText("");
        }
    }
    GameSettings::updateChatMessages = false;
}

/*
 * Draws a random rival and switches three panels through the stages of a search. Searching makes
 * the draw while the searching panel is up, SearchingBitir reveals the result, and Reset brings
 * back the start button. The name goes to the preferences as well as to the label.
 */
#include "menu/LigSistemi.h"

#include "foundation/SoundController.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

void LigSistemi::Describe(engine::TypeBuilder& t) {
    t.Field("startToPlayGo", &LigSistemi::startToPlayGo);
    t.Field("searchingGO", &LigSistemi::searchingGO);
    t.Field("rakipGO", &LigSistemi::rakipGO);
    t.Field("rakipBayrak", &LigSistemi::rakipBayrak);
    t.Field("rakipIsim", &LigSistemi::rakipIsim);
    t.Field("ulkeInfo", &LigSistemi::ulkeInfo);
    t.Field("dostRakipUlkeIsimleri", &LigSistemi::dostRakipUlkeIsimleri);
    t.Method("Searching", &LigSistemi::Searching);
    t.Method("SearchingBitir", &LigSistemi::SearchingBitir);
    t.Method("Reset", &LigSistemi::Reset);
    t.Method("RakipBul", &LigSistemi::RakipBul);
}

void LigSistemi::Awake() { Static = this; }

void LigSistemi::OnDestroy() {
    if (Static.get() == this) Static = nullptr;
}

namespace {
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void LigSistemi::RakipBul() {
    // The upper bound is exclusive. The same number picks the flag and the name list, so both
    // tables must hold the countries in the same order.
    rakipRandom = engine::Random::Range(0, 16);
    // Country tables shorter than the draw leave the flag or name as they are.
    if (rakipBayrak && ulkeInfo && rakipRandom < static_cast<int>(ulkeInfo->spriteName.size()))
        rakipBayrak->SetSpriteName(ulkeInfo->spriteName[rakipRandom]);
    const int pick = engine::Random::Range(0, 20);
    const Names* list =
        rakipRandom < static_cast<int>(dostRakipUlkeIsimleri.size()) ? dostRakipUlkeIsimleri[rakipRandom].get() : nullptr;
    // With no list, or a pick past its end such as 17 in a list of 12, "rakip0" and the label keep
    // their earlier name.
    if (!list || pick >= static_cast<int>(list->names.size())) return;
    const std::string& name = list->names[pick];
    engine::PlayerPrefs::SetString("rakip0", name);
    if (rakipIsim) rakipIsim->SetText(name);
}

void LigSistemi::Searching() {
    Show(startToPlayGo, false);
    // Drawn before the rival panel can be shown, so flag and name are in place when SearchingBitir
    // opens it.
    RakipBul();
    Show(searchingGO, true);
    Show(rakipGO, false);
}

void LigSistemi::SearchingBitir() {
    Show(searchingGO, false);
    Show(rakipGO, true);
    if (SoundController* s = SoundController::Static.get()) s->PlayRoundEnd();
}

void LigSistemi::Reset() {
    Show(startToPlayGo, true);
    Show(searchingGO, false);
    Show(rakipGO, false);
}

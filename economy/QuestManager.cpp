/*
 * Preferences hold the state of the three quest slots, and the members are copies refreshed on
 * each pass. Start runs QuestRandomlariDagit, which picks a type for each empty slot and passes
 * every slot to QuestCheck to store a new quest and draw it. A claim enters through GetReward,
 * which pays, empties the slot and runs the same deal again. Progress is counted per quest type,
 * not per slot, so the three slots must hold distinct types.
 */
#include "economy/QuestManager.h"

#include "economy/Payout.h"
#include "economy/QuestController.h"
#include "economy/RewardWidgets.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;

namespace {
std::string S(int slot) { return std::to_string(slot); }
}  // namespace

void QuestManager::Describe(engine::TypeBuilder& t) {
    using Q = QuestManager;
    t.Field("questObjeleri", &Q::questObjeleri);
    t.Field("girisEkrani", &Q::girisEkrani);
    t.Field("questEkrani", &Q::questEkrani);
    t.Field("questCompleted", &Q::questCompleted);
    t.Field("questNotCompleted", &Q::questNotCompleted);
    t.Field("bildirimGO", &Q::bildirimGO);
    t.Field("slider0", &Q::slider0);
    t.Field("slider1", &Q::slider1);
    t.Field("slider2", &Q::slider2);
    t.Field("progressLabel0", &Q::progressLabel0);
    t.Field("progressLabel1", &Q::progressLabel1);
    t.Field("progressLabel2", &Q::progressLabel2);
    t.Field("rewardLabel0", &Q::rewardLabel0);
    t.Field("rewardLabel1", &Q::rewardLabel1);
    t.Field("rewardLabel2", &Q::rewardLabel2);
    t.Field("descriptionLabel0", &Q::descriptionLabel0);
    t.Field("descriptionLabel1", &Q::descriptionLabel1);
    t.Field("descriptionLabel2", &Q::descriptionLabel2);
    t.Field("getButton0", &Q::getButton0);
    t.Field("getButton1", &Q::getButton1);
    t.Field("getButton2", &Q::getButton2);
    t.Field("questProgress0", &Q::questProgress0);
    t.Field("questProgress1", &Q::questProgress1);
    t.Field("questProgress2", &Q::questProgress2);
    t.Method("GetReward0", &Q::GetReward0);
    t.Method("GetReward1", &Q::GetReward1);
    t.Method("GetReward2", &Q::GetReward2);
    t.Method("QuestEkraniAc", &Q::QuestEkraniAc);
    t.Method("QuestEkraniKapa", &Q::QuestEkraniKapa);
}

// The type numbers must agree with QuestObject::Candidates and QuestController::Counter, because
// one number selects the goal list, the counter and this text.
std::string QuestManager::Description(int type, int n) {
    std::string N = std::to_string(n);
    switch (type) {
        case 0: return "KILL " + N + " ENEMIES !";
        case 1: return N + " Double Kills !";
        case 2: return " " + N + " Triple Kills !";
        case 3: return " " + N + " WINS !";
        case 4: return " " + N + " Headshot !";
        case 5: return "Deal " + N + " damage with any weapon !";
        default: return "";
    }
}

// Fills why only when it returns false. Three assets are the minimum because a slot avoids the
// types of the two others; with two assets the draw in QuestRandomlariDagit could loop forever.
bool QuestManager::Usable(std::string& why) const {
    if (questObjeleri.size() < 3) {
        why = "needs at least three quest assets, has " + std::to_string(questObjeleri.size());
        return false;
    }
    for (std::size_t t = 0; t < questObjeleri.size(); ++t) {
        const QuestObject* q = questObjeleri[t].get();
        if (!q) {
            why = "quest asset " + std::to_string(t) + " is missing";
            return false;
        }
        const auto* c = q->Candidates(static_cast<int>(t));
        if (c && c->size() < 3) {
            why = "quest asset " + std::to_string(t) + " has fewer than three goal candidates";
            return false;
        }
    }
    return true;
}

void QuestManager::Start() {
    // Back in the menu: the next match may announce completions again.
    if (auto* q = QuestController::instance.get()) q->QuestVeriReset();
    // Comes before the deal, since QuestCheck switches the icon only towards completed.
    QuestIconKapa();
    QuestRandomlariDagit();
    if (tamamlananGorevSayisi > 0) {
        rewardui::Show(girisEkrani, false);
        rewardui::ScaleIn(questEkrani);
    }
}

bool QuestManager::QuestRandomlariDagit() {
    std::string why;
    if (!Usable(why)) {
        engine::LogError("QuestManager: " + why + "; no quests dealt");
        return false;
    }
    int* types[] = {&random0, &random1, &random2};
    bool* active[] = {&questActive0, &questActive1, &questActive2};
    for (int s = 0; s < 3; ++s) {
        *active[s] = PlayerPrefs::GetInt("Qactive" + S(s), 0) == 1;
        *types[s] = PlayerPrefs::GetInt("QuestType" + S(s), 0);
    }
    const int count = static_cast<int>(questObjeleri.size());
    for (int s = 0; s < 3; ++s) {
        if (*active[s]) continue;
        // A slot that is still empty counts here with its last saved type. On a first launch all
        // three read 0, so slots 0 and 1 cannot draw type 0 and only slot 2 can. Slot 2 is
        // compared with both final picks, so the three still end up distinct.
        int a = *types[(s + 1) % 3], b = *types[(s + 2) % 3];
        int t;
        do {
            t = engine::Random::Range(0, count);
        } while (t == a || t == b);
        *types[s] = t;
    }
    // QuestCheck adds to this count, so it must restart at 0 or quests already claimed would stay
    // counted.
    tamamlananGorevSayisi = 0;
    for (int s = 0; s < 3; ++s) QuestCheck(s);
    rewardui::Show(bildirimGO, tamamlananGorevSayisi > 0);
    return true;
}

// Works in two stages: an empty slot first gets its quest written to preferences, then the slot,
// new or old, is read back from there and drawn. random0 to random2 must already be settled,
// because the type comes from them.
void QuestManager::QuestCheck(int s) {
    if (s < 0 || s > 2) return;
    const int types[] = {random0, random1, random2};
    int* goals[] = {&goalInt0, &goalInt1, &goalInt2};
    float* oduls[] = {&odul0, &odul1, &odul2};
    bool* active[] = {&questActive0, &questActive1, &questActive2};
    const R<ui::UISlider>* sliders[] = {&slider0, &slider1, &slider2};
    const R<ui::UILabel>* progress[] = {&progressLabel0, &progressLabel1, &progressLabel2};
    const R<ui::UILabel>* rewards[] = {&rewardLabel0, &rewardLabel1, &rewardLabel2};
    const R<ui::UILabel>* descriptions[] = {&descriptionLabel0, &descriptionLabel1, &descriptionLabel2};
    const R<engine::GameObject>* buttons[] = {&getButton0, &getButton1, &getButton2};
    const R<engine::GameObject>* groups[] = {&questProgress0, &questProgress1, &questProgress2};

    const int T = types[s];
    if (T < 0 || T >= static_cast<int>(questObjeleri.size()) || !questObjeleri[T]) {
        engine::LogError("QuestManager: slot " + S(s) + " has quest type " + std::to_string(T) + " with no asset");
        return;
    }
    const QuestObject& q = *questObjeleri[T];
    const char* counter = QuestController::Counter(T);
    if (PlayerPrefs::GetInt("Qactive" + S(s), 0) != 1) {
        const auto* c = q.Candidates(T);
        PlayerPrefs::SetInt("QuestType" + S(s), T);
        // Draws one of the first three candidates. The goal and the gold per unit are saved with
        // the quest, so later asset edits do not change one already dealt.
        PlayerPrefs::SetInt("QuestGoal" + S(s), c && c->size() >= 3 ? (*c)[engine::Random::Range(0, 3)] : 0);
        PlayerPrefs::SetFloat("QuestGoal" + S(s) + "odul", q.odul);
        PlayerPrefs::SetInt("Qactive" + S(s), 1);
        *active[s] = true;
        // The type's counter may hold progress from an earlier quest, and the new one could then
        // start completed. Distinct types mean that no other slot loses progress here.
        if (counter) PlayerPrefs::SetInt(counter, 0);
    }
    int current = counter ? PlayerPrefs::GetInt(counter, 0) : 0;
    *goals[s] = PlayerPrefs::GetInt("QuestGoal" + S(s), 0);
    *oduls[s] = PlayerPrefs::GetFloat("QuestGoal" + S(s) + "odul", 0);
    rewardui::Text(*rewards[s], "+" + std::to_string(Reward(*oduls[s], *goals[s])) + " GOLDS");
    // A goal of 0 with a counter of 0 takes the other branch, which avoids dividing by zero. A
    // counter of 3 against a goal of 10 sets the slider to 0.3 and the label to 3/10.
    if (current < *goals[s]) {
        if (*sliders[s]) (*sliders[s])->SetValue(static_cast<float>(current) / static_cast<float>(*goals[s]));
        rewardui::Text(*progress[s], std::to_string(current) + "/" + std::to_string(*goals[s]));
        rewardui::Show(*buttons[s], false);
        rewardui::Show(*groups[s], true);
    } else {
        ++tamamlananGorevSayisi;
        QuestIconAc();
        rewardui::Show(*buttons[s], true);
        rewardui::Show(*groups[s], false);
    }
    rewardui::Text(*descriptions[s], Description(T, *goals[s]));
}

void QuestManager::GetReward(int s) {
    rewardui::Click();
    // Only a dealt, completed quest pays.
    const char* counter = QuestController::Counter(PlayerPrefs::GetInt("QuestType" + S(s), 0));
    int goal = PlayerPrefs::GetInt("QuestGoal" + S(s), 0);
    // Decided from preferences, not from the button being visible. With 2.5 gold per unit and a
    // goal of 10, a counter of 9 is refused and a counter of 10 pays 25.
    if (PlayerPrefs::GetInt("Qactive" + S(s), 0) != 1 || !counter || goal <= 0 ||
        PlayerPrefs::GetInt(counter, 0) < goal) {
        engine::LogWarning("QuestManager: slot " + S(s) + " is not completed; nothing paid");
        return;
    }
    economy::PayGold(Reward(PlayerPrefs::GetFloat("QuestGoal" + S(s) + "odul", 0), goal));
    // Clearing the flag is what lets the next call deal a new quest into this slot. The old type
    // is not excluded, so it can come straight back.
    PlayerPrefs::SetInt("Qactive" + S(s), 0);
    QuestRandomlariDagit();
}

void QuestManager::QuestEkraniAc() {
    rewardui::Click();
    rewardui::Show(girisEkrani, false);
    rewardui::ScaleIn(questEkrani);
}

void QuestManager::QuestEkraniKapa() {
    rewardui::Click();
    rewardui::Show(questEkrani, false);
    rewardui::ScaleIn(girisEkrani);
}

void QuestManager::QuestIconAc() {
    rewardui::Show(questCompleted, true);
    rewardui::Show(questNotCompleted, false);
}

void QuestManager::QuestIconKapa() {
    rewardui::Show(questCompleted, false);
    rewardui::Show(questNotCompleted, true);
}

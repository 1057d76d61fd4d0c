/*
 * Counts match events in preferences and announces each of three quest slots when its goal is
 * reached. QuestTypeReset loads the slot types and sets the flags that let the matching events
 * count. The event methods then raise their counters and call CheckSlots, which compares progress
 * with the goals.
 */
#include "economy/QuestController.h"

#include "foundation/SoundController.h"
#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

const char* QuestController::Title(int type) {
    static const char* titles[] = {"KILL", "DOUBLE KILL", "TRIPLE KILL", "WIN", "HEADSHOT", "DEAL DAMAGE"};
    return type >= 0 && type < 6 ? titles[type] : "";
}

// Slots of the same type read the same counter, so they progress together; a null result means an
// unknown type, which CheckSlots skips.
const char* QuestController::Counter(int type) {
    static const char* counters[] = {"Kill", "killDouble_Count", "killTriple_Count",
                                     "win_Count", "headshot_Count", "damage_Count"};
    return type >= 0 && type < 6 ? counters[type] : nullptr;
}

void QuestController::Awake() {
    // A second copy removes itself and leaves instance untouched, so the first one keeps its state
    // across scenes.
    if (instance && instance.get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

int QuestController::AddCount(const char* key, int amount) {
    int v = PlayerPrefs::GetInt(key, 0) + amount;
    PlayerPrefs::SetInt(key, v);
    return v;
}

// After this, the next CheckSlots announces again any slot still at or above its goal.
void QuestController::QuestVeriReset() { gorevTamam0 = gorevTamam1 = gorevTamam2 = false; }

void QuestController::QuestTypeReset() {
    int* types[] = {&questType0, &questType1, &questType2};
    std::string* titles[] = {&questTitle_0, &questTitle_1, &questTitle_2};
    bool* flags[] = {&kill, &killDouble, &killTriple, &win, &headshot, &damageQuest};
    for (int s = 0; s < 3; ++s) {
        // A slot with nothing stored reads as 0 and is treated as KILL.
        int t = PlayerPrefs::GetInt("QuestType" + std::to_string(s), 0);
        *types[s] = t;
        if (t < 0 || t >= 6) continue;
        *flags[t] = true;
        *titles[s] = Title(t);
    }
    CheckSlots();
}

void QuestController::CheckSlots() {
    const int types[] = {questType0, questType1, questType2};
    int* current[] = {&currentInt0, &currentInt1, &currentInt2};
    int* goal[] = {&goalInt0, &goalInt1, &goalInt2};
    bool* announced[] = {&gorevTamam0, &gorevTamam1, &gorevTamam2};
    for (int s = 0; s < 3; ++s) {
        const char* counter = Counter(types[s]);
        if (!counter) continue;
        *current[s] = PlayerPrefs::GetInt(counter, 0);
        *goal[s] = PlayerPrefs::GetInt("QuestGoal" + std::to_string(s), 0);
        // A slot never dealt has no goal and nothing to announce.
        if (!*announced[s] && *goal[s] > 0 && *current[s] >= *goal[s]) {
            *announced[s] = true;
            // The flag is set before this call, so a callback that leads back into CheckSlots does
            // not announce the slot twice.
            GorevTamam(s);
        }
    }
}

void QuestController::KillEkle(int, bool headShotKill) {
    if (kill) killCount = AddCount("Kill", 1);
    if (headshot && headShotKill) headshotCount = AddCount("headshot_Count", 1);
    CheckSlots();
}

void QuestController::DoubleEkle() {
    if (!killDouble) return;
    killDoubleCount = AddCount("killDouble_Count", 1);
    CheckSlots();
}

void QuestController::tripleEkle() {
    if (!killTriple) return;
    killTripleCount = AddCount("killTriple_Count", 1);
    CheckSlots();
}

void QuestController::DamageEkle(int damage) {
    if (!damageQuest) return;
    damageCount = AddCount("damage_Count", damage);
    CheckSlots();
}

void QuestController::WinEkle(int) {
    // Counted for each win, with or without a win quest.
    prizeDurum = AddCount("Prize", 1);
    if (!win) return;
    winCount = AddCount("win_Count", 1);
    CheckSlots();
}

void QuestController::GorevTamam(int slot) {
    if (auto* s = SoundController::Static.get()) s->PlayGorevTamam();
    if (onQuestCompleted) onQuestCompleted(slot);
}

#include "economy/QuestController.h"

#include "platform/engine/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {
// The preference counter of each quest type.
const char* CounterOf(int type) {
    switch (type) {
        case 0: return "Kill";
        case 1: return "killDouble_Count";
        case 2: return "killTriple_Count";
        case 3: return "win_Count";
        case 4: return "headshot_Count";
        case 5: return "damage_Count";
        default: return nullptr;
    }
}
}  // namespace

const char* QuestController::Title(int type) {
    switch (type) {
        case 0: return "KILL";
        case 1: return "DOUBLE KILL";
        case 2: return "TRIPLE KILL";
        case 3: return "WIN";
        case 4: return "HEADSHOT";
        case 5: return "DEAL DAMAGE";
        default: return "";
    }
}

void QuestController::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void QuestController::AddCount(const char* key, int amount) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + amount); }

void QuestController::QuestTypeReset() {
    int* types[] = {&questType0, &questType1, &questType2};
    std::string* titles[] = {&questTitle_0, &questTitle_1, &questTitle_2};
    killQuest = killDouble = killTriple = winQuest = headshotQuest = damageQuest = false;
    for (int i = 0; i < 3; ++i) {
        *types[i] = PlayerPrefs::GetInt("QuestType" + std::to_string(i), 0);
        *titles[i] = Title(*types[i]);
        switch (*types[i]) {
            case 0: killQuest = true; break;
            case 1: killDouble = true; break;
            case 2: killTriple = true; break;
            case 3: winQuest = true; break;
            case 4: headshotQuest = true; break;
            case 5: damageQuest = true; break;
            default: break;
        }
    }
    CheckSlots();
}

void QuestController::CheckSlots() {
    int types[] = {questType0, questType1, questType2};
    int* current[] = {&currentInt0, &currentInt1, &currentInt2};
    int* goal[] = {&goalInt0, &goalInt1, &goalInt2};
    for (int i = 0; i < 3; ++i) {
        const char* counter = CounterOf(types[i]);
        int before = *current[i];
        *current[i] = counter ? PlayerPrefs::GetInt(counter, 0) : 0;
        *goal[i] = PlayerPrefs::GetInt("QuestGoal" + std::to_string(i), 0);
        bool done = *goal[i] > 0 && *current[i] >= *goal[i];
        bool wasDone = *goal[i] > 0 && before >= *goal[i];
        if (done && !wasDone && PlayerPrefs::GetInt("Qactive" + std::to_string(i), 1) != 0) {
            PlayerPrefs::SetInt("Qactive" + std::to_string(i), 0);
            GorevTamam(i);
        }
    }
}

void QuestController::KillEkle(int, int) {
    if (killQuest) AddCount("Kill", 1);
    if (killAtMap) AddCount("killAtMap_Count", 1);
    if (headshotQuest) AddCount("headshot_Count", 1);
    CheckSlots();
}

void QuestController::DamageEkle(int damage) {
    if (!damageQuest) return;
    AddCount("damage_Count", damage);
    CheckSlots();
}

void QuestController::DoubleEkle() {
    if (!killDouble) return;
    AddCount("killDouble_Count", 1);
    CheckSlots();
}

void QuestController::tripleEkle() {
    if (!killTriple) return;
    AddCount("killTriple_Count", 1);
    CheckSlots();
}

void QuestController::WinEkle(int) {
    AddCount("Prize", 1);
    if (winQuest) {
        AddCount("win_Count", 1);
        CheckSlots();
    }
    if (winAtMap) {
        AddCount("windAtMap_Count", 1);
        CheckSlots();
    }
}

void QuestController::GorevTamam(int slot) {
    PlayQuestDone();
    if (onQuestCompleted) onQuestCompleted(slot);
}

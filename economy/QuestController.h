#pragma once
// The persistent quest tracker: counts the events of the three slots' quest types in a match and announces a
// slot the moment its goal is reached, once per slot and match. Slots and progress live in preferences.
#include <functional>
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

class QuestController : public engine::Behaviour {
public:
    static inline engine::Ref<QuestController> instance;

    int questType0 = 0, questType1 = 0, questType2 = 0;
    std::string questTitle_0, questTitle_1, questTitle_2;
    int currentInt0 = 0, currentInt1 = 0, currentInt2 = 0;
    int goalInt0 = 0, goalInt1 = 0, goalInt2 = 0;
    // The slot's completion has been announced in this match.
    bool gorevTamam0 = false, gorevTamam1 = false, gorevTamam2 = false;
    // Quest types active in some slot (raised only).
    bool kill = false, killDouble = false, killTriple = false, win = false, headshot = false, damageQuest = false;
    // The last counter values written.
    int killCount = 0, killDoubleCount = 0, killTripleCount = 0, winCount = 0, headshotCount = 0, damageCount = 0;
    int prizeDurum = 0;

    // Called when a quest is completed (the match HUD shows its banner).
    static inline std::function<void(int slot)> onQuestCompleted;

    // Title and counter preference of a quest type 0..5 ("" / null outside).
    static const char* Title(int type);
    static const char* Counter(int type);

    void QuestVeriReset();
    void QuestTypeReset();
    void KillEkle(int map, bool headShotKill);
    void DoubleEkle();
    void tripleEkle();
    void DamageEkle(int damage);
    void WinEkle(int map);
    void GorevTamam(int slot);

    void Awake() override;

    static void Describe(engine::TypeBuilder& t) {}

private:
    void CheckSlots();
    static int AddCount(const char* key, int amount);
};
ENGINE_COMPONENT(QuestController)

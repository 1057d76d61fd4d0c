#pragma once
// The persistent quest tracker: three quest slots whose types, goals and progress live in preferences.
#include <functional>
#include <string>

#include "foundation/SingletonComponent.h"

class QuestController : public engine::Behaviour {
public:
    static inline engine::Ref<QuestController> instance;

    std::string questTitle_0, questTitle_1, questTitle_2;
    int currentInt0 = 0, currentInt1 = 0, currentInt2 = 0;
    int goalInt0 = 0, goalInt1 = 0, goalInt2 = 0;
    int questType0 = 0, questType1 = 0, questType2 = 0;
    // Which kinds of quest a slot has active.
    bool killQuest = false, killAtMap = false, killDouble = false, killTriple = false, winQuest = false,
         winAtMap = false, headshotQuest = false, damageQuest = false;

    // Called when a quest is completed (the match HUD shows its banner).
    static inline std::function<void(int slot)> onQuestCompleted;

    static const char* Title(int type);

    void QuestTypeReset();
    void KillEkle(int map, int headshot);
    void DamageEkle(int damage);
    void DoubleEkle();
    void tripleEkle();
    void WinEkle(int map);
    void GorevTamam(int slot);
    void PlayQuestDone() {}

    void Awake() override;

    static void Describe(engine::TypeBuilder& t) {}

private:
    void CheckSlots();
    static void AddCount(const char* key, int amount);
};
ENGINE_COMPONENT(QuestController)

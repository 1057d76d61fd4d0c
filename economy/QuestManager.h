#pragma once
// The menu's quest screen: deals three quests of distinct types into empty slots, shows their progress and
// pays a completed quest's gold when it is claimed.
#include <array>
#include <string>
#include <vector>

#include "economy/QuestObject.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widget.h"

class QuestManager : public engine::Behaviour {
public:
    template <class T>
    using R = engine::Ref<T>;

    std::vector<R<QuestObject>> questObjeleri;  // one per quest type, in type order
    int random0 = 0, random1 = 0, random2 = 0;
    bool questActive0 = false, questActive1 = false, questActive2 = false;
    int goalInt0 = 0, goalInt1 = 0, goalInt2 = 0;
    float odul0 = 0, odul1 = 0, odul2 = 0;
    int tamamlananGorevSayisi = 0;

    R<engine::GameObject> girisEkrani, questEkrani, questCompleted, questNotCompleted, bildirimGO;
    R<ui::UISlider> slider0, slider1, slider2;
    R<ui::UILabel> progressLabel0, progressLabel1, progressLabel2;
    R<ui::UILabel> rewardLabel0, rewardLabel1, rewardLabel2;
    R<ui::UILabel> descriptionLabel0, descriptionLabel1, descriptionLabel2;
    R<engine::GameObject> getButton0, getButton1, getButton2;
    R<engine::GameObject> questProgress0, questProgress1, questProgress2;

    // Gold for a quest: gold per unit times the goal, truncated.
    static int Reward(float odul, int goal) { return static_cast<int>(odul * static_cast<float>(goal)); }
    // The menu text of a quest type with goal n.
    static std::string Description(int type, int n);

    // Deals empty slots and checks all three; false (logged, nothing dealt) when the assets cannot give
    // three distinct types with three candidates each.
    bool QuestRandomlariDagit();
    void QuestCheck(int slot);
    void GetReward0() { GetReward(0); }
    void GetReward1() { GetReward(1); }
    void GetReward2() { GetReward(2); }
    void QuestEkraniAc();
    void QuestEkraniKapa();
    void QuestIconAc();
    void QuestIconKapa();

    void Start() override;

    static void Describe(engine::TypeBuilder& t);

private:
    void GetReward(int slot);
    bool Usable(std::string& why) const;
};
ENGINE_COMPONENT(QuestManager)

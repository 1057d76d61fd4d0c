/*
 * Holds the goal lists of one quest asset and hands out the list that belongs to a dealt type
 * number.
 */
#pragma once
// Goal candidates and gold per unit of one quest type (the asset's place in the menu's list is its type).
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class QuestObject : public engine::DataAsset {
public:
    // These numbers are not the dealt type numbers that Candidates takes: value 3 here is
    // killTriple, while type 3 there is win. Casting one to the other picks the wrong list.
    enum class QuestType { kill = 0, killAtMap, killDouble, killTriple, win, winAtMap, headshot, damage };
    QuestType questType = QuestType::kill;
    std::vector<int> kill, killAtMap, killDouble, killTriple, win, winAtMap, headshot, damage;
    float odul = 0;

    // The candidates of quest type 0..5 (the dealt types), null outside.
    const std::vector<int>* Candidates(int type) const {
        // killAtMap and winAtMap have no case, which is why six types face eight lists. The
        // returned pointer refers into this asset and must not outlive it.
        switch (type) {
            case 0: return &kill;
            case 1: return &killDouble;
            case 2: return &killTriple;
            case 3: return &win;
            case 4: return &headshot;
            case 5: return &damage;
            default: return nullptr;
        }
    }

    static void Describe(engine::TypeBuilder& t) {
        // A static initialiser runs once, so repeated calls do not register the names again.
        static const bool names = [] {
            engine::RegisterEnumNames(typeid(QuestType), {{"kill", 0}, {"killAtMap", 1}, {"killDouble", 2},
                                                          {"killTriple", 3}, {"win", 4}, {"winAtMap", 5},
                                                          {"headshot", 6}, {"damage", 7}});
            return true;
        }();
        (void)names;
        using Q = QuestObject;
        t.Field("questType", &Q::questType);
        t.Field("kill", &Q::kill);
        t.Field("killAtMap", &Q::killAtMap);
        t.Field("killDouble", &Q::killDouble);
        t.Field("killTriple", &Q::killTriple);
        t.Field("win", &Q::win);
        t.Field("winAtMap", &Q::winAtMap);
        t.Field("headshot", &Q::headshot);
        t.Field("damage", &Q::damage);
        t.Field("odul", &Q::odul);
    }
};
ENGINE_ASSET(QuestObject)

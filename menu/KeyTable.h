#pragma once
// The settings screen's table of desktop keys: one line per key or mouse input and what it does. The client
// program hands the rows in when it plays in a window; without them (a phone, no window) the table is empty.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Widget.h"

class KeyTable : public engine::Behaviour {
public:
    struct Row {
        std::string input, action;
    };
    engine::Ref<ui::UILabel> keysLabel;

    static void SetRows(std::vector<Row> rows);
    static const std::vector<Row>& Rows();

    void OnEnable() override;

    static void Describe(engine::TypeBuilder& t) { t.Field("keysLabel", &KeyTable::keysLabel); }
};
ENGINE_COMPONENT(KeyTable)

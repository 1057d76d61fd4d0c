/*
 * Keeps the rows in one static list shared by all instances and builds the label text on enable,
 * so rows set while the screen is open show at its next enable.
 */
#include "menu/KeyTable.h"

#include "platform/ui/Markup.h"

namespace {
std::vector<KeyTable::Row>& Table() {
    static std::vector<KeyTable::Row> rows;
    return rows;
}
}  // namespace

void KeyTable::SetRows(std::vector<Row> rows) { Table() = std::move(rows); }

const std::vector<KeyTable::Row>& KeyTable::Rows() { return Table(); }

void KeyTable::OnEnable() {
    std::string text;
    for (const Row& r : Table()) {
        if (!text.empty()) text += "\n";
        text += ui::EscapeMarkup(r.input) + " : " + ui::EscapeMarkup(r.action);
    }
    if (keysLabel) keysLabel->SetText(text);
}

#pragma once
// What the menu opens with: the tutorial until it is done ("Tutor" 0), then the button layout editor until a
// layout is saved ("Kayitli" 0), then the entry panel.
#include "platform/engine/PlayerPrefs.h"

enum class MenuStart { Tutorial, LayoutEditor, EntryPanel };

inline MenuStart MenuStartFromPrefs() {
    if (engine::PlayerPrefs::GetInt("Tutor", 0) == 0) return MenuStart::Tutorial;
    if (engine::PlayerPrefs::GetInt("Kayitli", 0) == 0) return MenuStart::LayoutEditor;
    return MenuStart::EntryPanel;
}

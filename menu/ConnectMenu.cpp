#include "menu/ConnectMenu.h"

#include "foundation/SaveManager.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"

void ConnectMenu::Awake() {
    if (!SM::sm()) {
        returnedToStart = true;
        // Destroy first: a load outside a frame happens at once and takes this object with it.
        engine::Destroy(this);
        engine::SceneManager::LoadScene(0);
    }
}

using engine::PlayerPrefs;
int MatchModePrefs::SingleMode() { return PlayerPrefs::GetInt("SingleMode", 0); }
int MatchModePrefs::NationMatch() { return PlayerPrefs::GetInt("NationMatch", 0); }
int MatchModePrefs::ghostMode() { return PlayerPrefs::GetInt("ghostMode", 0); }
int MatchModePrefs::QuickPlayMode() { return PlayerPrefs::GetInt("QuickPlayMode", 1); }
int MatchModePrefs::Ranked() { return PlayerPrefs::GetInt("Ranked", 0); }
int MatchModePrefs::RandomMode() { return PlayerPrefs::GetInt("RandomMode", 0); }
int MatchModePrefs::PrivateRoom() { return PlayerPrefs::GetInt("PrivateRoom", 0); }
int MatchModePrefs::GelenUlke() { return PlayerPrefs::GetInt("GelenUlke", 0); }

#include "hud/HudTypes.h"

#include "hud/ControlSettings.h"
#include "hud/HudControl.h"
#include "hud/PlayerInfo.h"
#include "hud/RoomUI.h"
#include "menu/GraphicManager.h"
#include "menu/UlkeInfo.h"
#include "menu/UlkeSecim.h"

bool RegisterHudTypes() {
    static const bool all = engine_registered_HudControl && engine_registered_RoomUI &&
                            engine_registered_ControlSettings && engine_registered_PlayerInfo && engine_registered_GraphicManager &&
                            engine_registered_UlkeSecim && engine_registered_UlkeInfo;
    return all;
}

/*
 * Gathers the registration flags of the HUD's components, and of the match and menu types used
 * with it, into one call. Naming a flag here gives the linker a reference to it, so the type's
 * registration is kept even when nothing else refers to it.
 */
#include "hud/HudTypes.h"

#include "ai/Checkpoint.h"
#include "ai/CollectAmmo.h"
#include "ai/ProbsPoolManager.h"
#include "economy/SilahSecim.h"
#include "hud/ControlSettings.h"
#include "hud/HudControl.h"
#include "foundation/PlayerInfo.h"
#include "hud/RoomUI.h"
#include "hud/TestParts.h"
#include "hud/TutorParts.h"
#include "menu/GraphicManager.h"
#include "menu/UlkeInfo.h"
#include "menu/UlkeSecim.h"
#include "online/FacebookManager.h"

bool RegisterHudTypes() {
    // Evaluated on the first call and kept for later ones; a single false flag makes the whole
    // result false. A new component type needs its flag added to this chain.
    static const bool all = engine_registered_HudControl && engine_registered_RoomUI &&
                            engine_registered_ControlSettings && engine_registered_PlayerInfo && engine_registered_ProbsPoolManager &&
                            engine_registered_FacebookManager && engine_registered_ButtonPressedControl &&
                            engine_registered_TutorBox && engine_registered_SilahSecim && engine_registered_RakipIsimB && engine_registered_Checkpoint &&
                            engine_registered_CollectAmmo &&
                            engine_registered_RecordYonetim && engine_registered_ButtonEnd &&
                            engine_registered_RotationTest && engine_registered_CubeAnimatorControl && engine_registered_GraphicManager &&
                            engine_registered_UlkeSecim && engine_registered_UlkeInfo;
    return all;
}

/*
 * Gives the program one function that refers to the registration variable of each listed menu
 * type. A type added to the list needs both its header and its variable in the condition.
 */
#include "menu/MenuTypes.h"

#include "menu/ConnectMenu.h"
#include "menu/GraphicManager.h"
#include "menu/LigSistemi.h"
#include "menu/MenuSettings.h"
#include "menu/StatisticManager.h"
#include "menu/UlkeSecim.h"
#include "menu/UI_Tutorial.h"
#include "menu/FPSDisplay.h"
#include "menu/KeyTable.h"
#include "menu/Names.h"
#include "menu/InfoPanel.h"
#include "menu/RotateWithFinger.h"

bool RegisterMenuTypes() {
    // Reading each registration keeps it in the program however the library is linked.
    static const bool all = engine_registered_ConnectMenu && engine_registered_Names && engine_registered_LigSistemi &&
                             engine_registered_GraphicManager && engine_registered_MainSetting &&
                             engine_registered_LanguageSystem && engine_registered_ServerSelection &&
                             engine_registered_StatisticManager && engine_registered_UlkeSecim &&
                             engine_registered_FlagSystem && engine_registered_UI_Tutorial &&
                             engine_registered_FPSDisplay && engine_registered_KeyTable &&
                             engine_registered_InfoPanel &&
                             engine_registered_RotateWithFinger;
    // Worked out once, at the first call: a variable that is still false then makes the answer
    // false for good, so call this after the registrations have run.
    return all;
}

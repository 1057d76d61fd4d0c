#pragma once
// Keeps the HUD's component types registered however the library is linked.
bool RegisterHudTypes();

#pragma once
// Keeps the online components registered by name however the game library is linked.
bool RegisterOnlineTypes();

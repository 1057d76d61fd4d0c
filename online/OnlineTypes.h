#pragma once
// Makes sure every component type of this folder is registered for content loading (a program that loads
// scenes naming them calls it once before the first load).
bool RegisterOnlineTypes();

#pragma once
// Registers the enemy and bot components (true once all are in the type registry).
bool RegisterEnemyTypes();

#pragma once
// The season-pass asset type: no fields and no work.
#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"

class BattlePassObject : public engine::DataAsset {};
ENGINE_ASSET(BattlePassObject)

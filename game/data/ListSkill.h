// A list of boosters; authored data that no behaviour reads.
#pragma once

#include "game/data/BoosterData.h"
#include "kiln/datas/ListBaseData.h"

class ListSkill : public ListBaseData<BoosterData> {};

// How a shop item is bought. Carried with the record; no behaviour reads it.
#pragma once

enum class BuyType { Coin = 0, Ads = 1 };

// The kinds of vehicle the character can wear and the places on the model where one attaches.
#pragma once

enum class VehicleType { Foot = 0, Jetpack = 1 };

enum class VehicleSlot { Jetpack = 0 };

// The six axis directions the moving hazards and currents are authored with.
#pragma once

// Stored in content as its number.
enum class Direction : int { Up = 0, Down = 1, Left = 2, Right = 3, Forward = 4, Back = 5 };

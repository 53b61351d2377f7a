// Object tags the game compares against.
#pragma once

struct TagNames {
    // The player's character; every trigger that reacts to the player compares with this.
    static constexpr const char* Player = "Player";
};

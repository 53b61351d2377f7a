/*
 * Looks up the fixed unit vector of a direction.
 */
#include "game/interactable/DirectionExtensions.h"

engine::Vector3 DirectionExtensions::ToVector3(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return {0, 1, 0};
        case Direction::Down:
            return {0, -1, 0};
        case Direction::Left:
            return {-1, 0, 0};
        case Direction::Right:
            return {1, 0, 0};
        case Direction::Forward:
            return {0, 0, 1};
        case Direction::Back:
            return {0, 0, -1};
    }
    // An int-based enum can hold a number such as 6 that no case names; such a value ends here.
    return {0, 0, 0};
}

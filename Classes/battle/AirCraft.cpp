/*
 * Tracks a plane's health; hurt ends in the virtual die, so a subclass's own ending runs too.
 */
#include "battle/AirCraft.h"

bool AirCraft::hurt(float damage) {
    _hp -= damage;
    if (_hp <= 0) {
        die();
        return true;
    }
    return false;
}

void AirCraft::die() {
    _hp = 0;
}

void AirCraft::move(float distance, float /*turn*/) {
    forward(distance);
}

void AirCraft::reset() {
    _alive = true;
}

/*
 * Turns a numeric code into a slot's state and its unclaimed flag, set together.
 */
#include "floor/Putter.h"

namespace shopfloor {

void Putter::Awake() {
    needlook = transform();
}

void Putter::SetState(int type) {
    switch (type) {
        case 1:
            state = State::空;
            没有人 = true;
            break;
        case 2:
            state = State::准备卖出;
            没有人 = false;
            break;
        case 3:
            state = State::在架;
            // Stocking the slot also lifts the claim that code 2 made.
            没有人 = true;
            break;
        default:
            break;
    }
}

}  // namespace shopfloor

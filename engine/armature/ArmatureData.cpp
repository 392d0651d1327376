/*
 * Looks up bones and movements by an exact, case-sensitive name with a linear scan; among
 * duplicates the first in file order wins, and empty lists give -1.
 */
#include "armature/ArmatureData.h"

namespace engine {

int ArmatureData::findBone(const std::string& bone) const {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == bone) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ArmatureData::findMovement(const std::string& movement) const {
    for (std::size_t i = 0; i < movements.size(); ++i) {
        if (movements[i].name == movement) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace engine

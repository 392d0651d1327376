#include "storage/EncryptValueInt.h"

#include "base/Random.h"

EncryptValueInt* EncryptValueInt::create() {
    auto* cell = new EncryptValueInt();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool EncryptValueInt::init() {
    setValue(0);
    return true;
}

void EncryptValueInt::setValue(int value) {
    // next31 is below 2^31, so the mask always fits a non-negative int.
    _mask = static_cast<int>(engine::random::next31());
    _masked = value ^ _mask;
}

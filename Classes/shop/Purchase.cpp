/*
 * Runs a payment and its delivery inside one transaction, so both are stored or neither is, and
 * reports which of three outcomes occurred.
 */
#include "shop/Purchase.h"

#include "shop/commFunction.h"
#include "storage/DataConfigManager.h"

#include "base/Log.h"

PurchaseResult purchase(const std::function<bool()>& pay, const std::function<void()>& deliver,
                        const char* what) {
    bool paid = false;
    {
        DataConfigManager::Transaction saving;
        paid = pay();
        if (paid && deliver) {
            deliver();
        }
        // Commits after a refusal too, so a pay that returns false must have changed nothing.
        if (!saving.commit()) {
            engine::log("%s could not be saved; nothing was spent", what);
            return PurchaseResult::kNotSaved;
        }
    }
    if (!paid) {
        return PurchaseResult::kRefused;
    }
    commFunction::refreshTopBars();
    return PurchaseResult::kBought;
}

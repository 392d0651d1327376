#pragma once

#include <functional>

/// What came of one purchase.
enum class PurchaseResult {
    kBought,   ///< paid and delivered, both stored
    kRefused,  ///< the price was refused (too little); nothing changed
    kNotSaved, ///< the store failed: rolled back whole, nothing spent, nothing to claim
};

/// One purchase as one player action: `pay` takes the price through a refusing spend (false: too
/// little), and only then `deliver` stores what was bought, both in one transaction, so a kill
/// or a failed write leaves neither. kNotSaved is logged naming `what`. On kBought the top bars
/// show the new balances at once. The caller plays the cues and shows the windows.
PurchaseResult purchase(const std::function<bool()>& pay, const std::function<void()>& deliver,
                        const char* what);

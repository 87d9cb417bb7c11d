#pragma once

#include <memory>
#include <vector>

#include "domain/StorageEntities.h"

// The batch change window: chosen fields of several transactions of one account changed in one step. Until the
// window is built, DoBatchChange beeps and answers false (nothing changed).
class BatchTransactionChangeWindow {
public:
    virtual ~BatchTransactionChangeWindow() = default;

    // Shows the window modally; true when the user confirmed and the ticked fields were written into the
    // transactions, false when cancelled. The caller saves or rolls back the context.
    virtual bool DoBatchChange(std::vector<std::shared_ptr<Storage::Transaction>>& transactions,
                               const std::shared_ptr<Storage::Account>& account);
};

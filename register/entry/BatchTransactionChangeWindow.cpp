/*
 * Every call beeps and answers false, so no transaction is changed and the caller has nothing to
 * save.
 */
#include "register/entry/BatchTransactionChangeWindow.h"

#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"

bool BatchTransactionChangeWindow::DoBatchChange(std::vector<std::shared_ptr<Storage::Transaction>>&,
                                                 const std::shared_ptr<Storage::Account>&) {
    platform::PlatformApplication::current().services().beep();
    return false;
}

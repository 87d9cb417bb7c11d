/*
 * Controller of one account's schedule screen; loadView installs a plain, empty VL2View as its
 * content.
 */
#include "register/schedule/PWKScheduleViewController.h"

#include "viewkit/views/VL2View.h"

PWKScheduleViewController::PWKScheduleViewController(std::shared_ptr<Storage::Account> account)
    : account(std::move(account)) {}

void PWKScheduleViewController::loadView() { setView(platform::make<VL2View>()); }

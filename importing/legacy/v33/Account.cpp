/*
 * Gives a version-3.3 account the behaviour that needs its controller: the column list, attaching
 * the controller, amount formatting through it, and identity by id.
 */
#include "importing/legacy/v33/Account.h"

#include "importing/legacy/v33/StorageController.h"
#include "platform/Exceptions.h"

namespace FileFormatV33 {

const std::vector<std::string>& Account::db_fields() {
    static const std::vector<std::string> fields = {"id",         "date_created", "date_modified", "sync_id",
                                                    "sort_order", "label",        "init_balance",  "root_category"};
    return fields;
}

void Account::setStorage(const std::shared_ptr<StorageController>& controller) {
    storage_ = controller;
    // The base record gets the same controller, so both hold one and the same document.
    setController(controller);
}

std::string Account::formattedStringWithCurrency(platform::Currency amount) const {
    return platform::require(storage_, "The account has no document controller.")->formattedStringWithCurrency(amount);
}

bool Account::isEqual(const platform::Object* other) const {
    // dynamic_cast yields null both for none and for any other kind of object, so those compare
    // false.
    const auto* account = dynamic_cast<const Account*>(other);
    return account && account->id == id;
}

}  // namespace FileFormatV33

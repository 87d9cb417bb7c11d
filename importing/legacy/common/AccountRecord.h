#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "importing/legacy/common/ControllerBase.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Object.h"
#include "platform/Variant.h"

// An account row of an older document, what both versions share: the columns, the password lock and the two
// register settings kept in the account's meta properties (object kind "account").
//
// The lock. The password's digest (ControllerBase::passwordAuthValue) is stored under "service_hash" and read
// from the document on every lock operation. The candidate last given to unlock is kept in memory only, wiped
// when clearUnlock runs and when the record goes; digests are compared in constant time. An empty stored digest
// means no password. The import does not consult the lock.
//
// The register settings ("register_view_posted_state", "print_last_used_title") are read from the document until
// a setter of the same record has cached the key; a failed write keeps the cached value and is not reported.
//
// The meta and lock operations need the controller; without one they raise platform::NilObjectException.
namespace LegacyDocument {

class AccountRecord : public platform::Object {
public:
    static constexpr std::string_view kTable = "account";
    static constexpr std::string_view kMetaKind = "account";
    static constexpr std::string_view kPasswordKey = "service_hash";
    static constexpr std::string_view kPostedModeKey = "register_view_posted_state";
    static constexpr std::string_view kPrintTitleKey = "print_last_used_title";

    ~AccountRecord() override;

    std::optional<platform::Date> dateCreated;
    std::optional<platform::Date> dateModified;
    int64_t id = -1;
    platform::Currency initialBalance;
    std::string label;
    int64_t sortOrder = 0;
    std::string syncid;

    std::string id_to_s() const { return idToString(id); }

    // Fills the columns shared by both versions from the current row; empties the settings cache.
    void initWithDatabaseRecord(RowReader& row);

    // The controller's objectMetaProperty for this account; the stored type is not reported.
    platform::Variant objectMetaProperty(std::string_view key, const platform::Variant& defaultValue,
                                         const Connection& db = nullptr);

    bool requiresPassword();
    bool validatePassword(std::string_view candidate);
    bool isLocked();
    bool unlock(std::string_view candidate);
    void clearUnlock();
    bool setPassword(std::string_view oldPassword, std::string_view newPassword, bool clear);

    int64_t postedMode();
    void setPostedMode(int64_t mode);
    std::string printLastUsedTitle();
    void setPrintLastUsedTitle(const std::string& title);

protected:
    // How the two stamps are read: version 3 through SafeDateValue, 3.3 with the field's own conversion.
    explicit AccountRecord(DateReading stampReading) : stampReading_(stampReading) {}

    void setController(std::shared_ptr<ControllerBase> controller) { controller_ = std::move(controller); }
    const std::shared_ptr<ControllerBase>& controller() const { return controller_; }

private:
    ControllerBase& requireController();
    std::string storedDigest();
    void wipePassword();

    DateReading stampReading_;
    std::shared_ptr<ControllerBase> controller_;
    std::unordered_map<std::string, platform::Variant> metaCache_;
    std::string password_;
};

}  // namespace LegacyDocument

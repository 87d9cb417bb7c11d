#pragma once

#include <string>

// The names of the checkbook model's attributes and relationships: the keys under which the persistence
// library stores and finds every value. The model declares them (domain/Model.cpp), the entity accessors read
// and write them (domain/StorageEntities.cpp), the register chain asks which of them changed
// (domain/Register.cpp) and the queries sort and sum by them. Made once, as strings, since every value access
// passes one to the library.
namespace Storage::keys {

inline const std::string kAccount = "account";
inline const std::string kAdvanceRun = "advanceRun";
inline const std::string kAmount = "amount";
inline const std::string kAutoConfirm = "autoConfirm";
inline const std::string kBalance = "balance";
inline const std::string kConfirmDate = "confirmDate";
inline const std::string kDateCreated = "dateCreated";
inline const std::string kDateModified = "dateModified";
inline const std::string kDescription = "description";
inline const std::string kEnabled = "enabled";
inline const std::string kEventDate = "eventDate";
inline const std::string kEventType = "eventType";
inline const std::string kFirstInAccount = "firstInAccount";
inline const std::string kFirstTransaction = "firstTransaction";
inline const std::string kInitialBalance = "initialBalance";
inline const std::string kLastInAccount = "lastInAccount";
inline const std::string kLastTransaction = "lastTransaction";
inline const std::string kLocalID = "localID";
inline const std::string kMemo = "memo";
inline const std::string kMode = "mode";
inline const std::string kNextTransaction = "nextTransaction";
inline const std::string kPosted = "posted";
inline const std::string kPostedDate = "postedDate";
inline const std::string kPreviousTransaction = "previousTransaction";
inline const std::string kRemoteID = "remoteID";
inline const std::string kRepeatCount = "repeatCount";
inline const std::string kRepeatInterval = "repeatInterval";
inline const std::string kRepeatType = "repeatType";
inline const std::string kReportTitle = "reportTitle";
inline const std::string kScheduledTransaction = "scheduledTransaction";
inline const std::string kScheduledTransactions = "scheduledTransactions";
inline const std::string kScheduledTransfers = "scheduledTransfers";
inline const std::string kSortOrder = "sortOrder";
inline const std::string kTitle = "title";
inline const std::string kTransactions = "transactions";
inline const std::string kTransferAccount = "transferAccount";
inline const std::string kTransferDestination = "transferDestination";
inline const std::string kTransferSource = "transferSource";
inline const std::string kType = "type";
inline const std::string kViewFilter = "viewFilter";
inline const std::string kViewScope = "viewScope";
inline const std::string kVoidDate = "voidDate";

}  // namespace Storage::keys

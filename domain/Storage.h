#pragma once

// The checkbook model and its operations, in one include: the entities and the storage model, the register
// chain, the register query, balances, scheduled postings, suggestions, phrase lists, settings and the
// storage controller.

#include "domain/App.h"
#include "domain/Balances.h"
#include "domain/CurrencyConstants.h"
#include "domain/Model.h"
#include "domain/PWKStorageController.h"
#include "domain/PhraseList.h"
#include "domain/Register.h"
#include "domain/RegisterQuery.h"
#include "domain/Scheduling.h"
#include "domain/Settings.h"
#include "domain/StorageEntities.h"
#include "domain/Suggestions.h"

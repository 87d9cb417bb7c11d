#pragma once

#include <memory>

#include "domain/StorageEntities.h"
#include "viewkit/views/VL2ViewController.h"

// The schedule screen of one account: its scheduled transactions, the editor that opens them and the posting of
// what fell due when the screen goes. Until the screen is built it shows an empty content area.
class PWKScheduleViewController : public VL2ViewController {
public:
    explicit PWKScheduleViewController(std::shared_ptr<Storage::Account> account);

    void loadView() override;

    const std::shared_ptr<Storage::Account> account;
};

#pragma once

#include "viewkit/views/VL2ViewController.h"

// The welcome view, the content beside the empty account list while the store holds no account: a greeting, the
// buttons "Create New Account..." and "Import file..." (which send PWKActionNames::NewAccount and
// PWKActionNames::ImportFile along the responder chain, so the account list answers them as it answers the File menu),
// and a note on moving data from another computer with a link to the instructions. A column 500 x 500 (spacing 10,
// padding 20); the two flexible spaces put the buttons between the greeting and the note. It keeps no state and answers
// no action itself.
class PWKNoAccountsViewController : public VL2ViewController {
public:
    static constexpr const char* kMoveDataHelpURL = "https://help.quenlo.com/penwick-35-move-data.html";

    void loadView() override;
};

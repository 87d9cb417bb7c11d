#pragma once

#include <memory>
#include <vector>

class VL2PushButtonView;

// A surface whose push buttons answer Return, Enter and Escape for every view inside it that has no nearer such
// surface (VL2PushButtonView::FindDefaultButtonContainer): the window host for its views, an overlay for the sheet
// or menu it presents. Tab cycling stays inside the same container.
class VL2DefaultButtonContainer {
public:
    virtual ~VL2DefaultButtonContainer() = default;

    // The container's push buttons marked IsDefault or IsCancel, in the order of its view tree (depth first, list
    // order): usually VL2PushButtonView::FindDefaultButtons over its own view list.
    virtual std::vector<std::shared_ptr<VL2PushButtonView>> FindDefaultButtons() = 0;
};

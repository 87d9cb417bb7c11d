/*
 * Factories for spacers. A fixed spacer gets its size from a resize that notifies no surface. A
 * flexible spacer keeps its empty default frame and gets only pinning, so the stack that flows it
 * decides its size.
 */
#include "viewkit/views/VL2SpaceView.h"

std::shared_ptr<VL2SpaceView> VL2SpaceView::Space(int64_t size) { return Space(size, size); }

std::shared_ptr<VL2SpaceView> VL2SpaceView::Space(int64_t width, int64_t height) {
    auto spacer = platform::make<VL2SpaceView>();
    spacer->Resize(width, height, /*refresh=*/false);
    return spacer;
}

std::shared_ptr<VL2SpaceView> VL2SpaceView::Flexible() {
    auto spacer = platform::make<VL2SpaceView>();
    spacer->Pinning->MakeFlexible();
    return spacer;
}

std::shared_ptr<VL2SpaceView> VL2SpaceView::FlexibleWidth() {
    auto spacer = platform::make<VL2SpaceView>();
    spacer->Pinning->MakeFlexibleWidth();
    return spacer;
}

std::shared_ptr<VL2SpaceView> VL2SpaceView::FlexibleHeight() {
    auto spacer = platform::make<VL2SpaceView>();
    spacer->Pinning->MakeFlexibleHeight();
    return spacer;
}

// Focus changes asked for by a view: the view passes them to its surface, a container passes them up, and the
// window acts on them with its focus stack (VL2HostWindow.cpp). The focus events and the responder chain are in
// VL2View.cpp.

#include "viewkit/views/VL2View.h"

void VL2View::ChangeFocus(int64_t direction) {
    if (auto surface = mSurface()) surface->VL2Surface_ChangeFocus(selfAs<VL2View>(), direction);
}

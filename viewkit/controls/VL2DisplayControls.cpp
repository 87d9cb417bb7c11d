/*
 * Registers four display-control class names with their factory functions, so that coded objects
 * of those names can be created again by name; each name is the class's own.
 */
#include "viewkit/controls/VL2DisplayControls.h"

#include "viewkit/controls/VL2ChartBarControl.h"
#include "viewkit/controls/VL2PictureView.h"
#include "viewkit/controls/VL2ProgressBarView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/VL2CodingFactory.h"

namespace Vorlen2Engine {

void VL2DeclareDisplayControlCodingClasses() {
    VL2CodingFactory::declareDefaultObject("VL2StaticTextView", VL2StaticTextView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ProgressBarView", VL2ProgressBarView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ChartBarControl", VL2ChartBarControl::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2PictureView", VL2PictureView::createInstance);
}

}  // namespace Vorlen2Engine

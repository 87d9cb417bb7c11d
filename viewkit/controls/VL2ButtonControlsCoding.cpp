/*
 * Registers the library's control classes with the coding factory under their class names, each
 * with its instance maker. The library-wide function chains the button, display and toolbar
 * registrations.
 */
#include "viewkit/controls/VL2ButtonControlsCoding.h"

#include "viewkit/controls/VL2ColorWellView.h"
#include "viewkit/controls/VL2DisplayControls.h"
#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/controls/VL2WebLinkView.h"
#include "viewkit/core/VL2CodingFactory.h"

namespace Vorlen2Engine {

void VL2DeclareButtonControlCodingClasses() {
    // The registered string is the name the factory looks up, so renaming a class requires
    // changing the string to match.
    VL2CodingFactory::declareDefaultObject("VL2PictureButtonView", VL2PictureButtonView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2StateButtonView", VL2StateButtonView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2PopupMenuView", VL2PopupMenuView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ColorWellView", VL2ColorWellView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2WebLinkView", VL2WebLinkView::createInstance);
}

void VL2DeclareControlCodingClasses() {
    VL2DeclareButtonControlCodingClasses();
    VL2DeclareDisplayControlCodingClasses();
    VL2ToolbarView::DeclareCodingClasses();
}

}  // namespace Vorlen2Engine

#pragma once

// The coding registry's makers of the button controls of this library. The views library declares its own
// classes itself; it cannot reach these, so the program declares them at start-up, before the application's
// set-up fills the registry (VL2Application::standardVorlenSetup). No archive is ever made, so the makers are
// only declared. The segmented control and the stepper are not registered.

namespace Vorlen2Engine {

// Declares "VL2PictureButtonView", "VL2StateButtonView", "VL2PopupMenuView", "VL2ColorWellView" and
// "VL2WebLinkView" with their makers.
void VL2DeclareButtonControlCodingClasses();

// Declares every codable control of this library: the button controls, the display controls and the toolbar's
// cells. The program calls it once at start-up, before the application's set-up.
void VL2DeclareControlCodingClasses();

}  // namespace Vorlen2Engine

#pragma once

namespace Vorlen2Engine {

// Declares the codable display controls (static text, progress bar, chart bar, picture view) to the coding
// registry; the application calls it before the framework's set-up fills the registry. The spinner is not
// codable.
void VL2DeclareDisplayControlCodingClasses();

}  // namespace Vorlen2Engine

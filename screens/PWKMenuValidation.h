#pragma once

#include <memory>

#include "platform/Variant.h"

class VL2MenuItem;

// The menu item of a VL2ActionNames::ValidateMenuItem action's first argument. No argument raises OutOfBoundsException,
// nil NilObjectException and anything but a VL2MenuItem TypeMismatchException.
std::shared_ptr<VL2MenuItem> PWKMenuItemArgument(const platform::VariantArray& args);

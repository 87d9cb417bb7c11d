/*
 * Reads the menu item from an action's argument list: argument 0 is fetched, nil raises
 * NilObjectException, and anything that is not a VL2MenuItem raises TypeMismatchException.
 */
#include "screens/PWKMenuValidation.h"

#include "platform/Exceptions.h"
#include "viewkit/desktop/VL2MenuItem.h"

std::shared_ptr<VL2MenuItem> PWKMenuItemArgument(const platform::VariantArray& args) {
    const platform::Variant& argument = Vorlen2Engine::VL2Argument(args, 0);
    if (argument.isNil()) throw platform::NilObjectException("validateMenuItem was sent without a menu item.");
    // A non-object variant leaves item null, so it meets the same TypeMismatchException as an
    // object of another class.
    auto item = argument.isObject() ? std::dynamic_pointer_cast<VL2MenuItem>(argument.toObject()) : nullptr;
    if (!item) throw platform::TypeMismatchException("validateMenuItem was sent something other than a menu item.");
    return item;
}

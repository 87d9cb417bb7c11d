#pragma once

// The action names the view framework itself answers or asks: the editing actions a text field or a list answers,
// the window's close, and the two questions an item asks the object that would receive its action before it enables
// itself. Every class of the framework and of the program above it spells these names through the constants here,
// so the object that answers a name and the item that sends it cannot drift apart.
//
// Rules:
// - names are compared exactly (case and all), as the action tables compare them;
// - a validation question gets the asking item as its one argument and answers whether the item is enabled; an
//   object that does not answer the question leaves an item with a receiver enabled.
// Failures: none; the header holds constants only.
namespace VL2ActionNames {

// ---- Editing, answered by the focused text field or list ----
inline constexpr const char* Cut = "cut";
inline constexpr const char* Copy = "copy";
inline constexpr const char* Paste = "paste";
inline constexpr const char* SelectAll = "selectAll";

// ---- Windows ----
inline constexpr const char* Close = "close";

// ---- Validation: asked of the object that would receive an item's action ----
// A menu item asks it with itself (a VL2MenuItem).
inline constexpr const char* ValidateMenuItem = "validateMenuItem";
// A toolbar item asks it with itself (the item's view).
inline constexpr const char* ValidateToolbarItem = "validateToolbarItem";

}  // namespace VL2ActionNames

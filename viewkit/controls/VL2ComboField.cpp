/*
 * Builds a combo box from an auto-completing text field and a picture button on its right, both
 * made and laid out in Event_Created. The parts report back by name: their targets name actions
 * that findAction maps to the three handler methods. Completion hints come from the data source or
 * the auto-complete list. A click on the accessory pops up the data source's suggestions as a menu
 * and copies the chosen one into the field. Focus, selection and key targets are forwarded to the
 * text field, and its focus changes are fired again as the combo's own events.
 */
#include "viewkit/controls/VL2ComboField.h"

#include "platform/ui/Menus.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PopupMenus.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2HostWindow.h"

namespace {

using platform::Variant;
using platform::VariantArray;

// The names the combo's own parts send to it.
constexpr const char* kRightAccessoryViewAction = "rightAccessoryViewAction";
constexpr const char* kTextFieldDidFocus = "textFieldDidFocus";
constexpr const char* kTextFieldDidLoseFocus = "textFieldDidLoseFocus";

// The menu text that shows the suggestion as it is: "&" doubled, so it marks no access key, and a lone "-" kept
// from becoming a separator.
std::string literalMenuText(const std::string& text) {
    // A lone "-" would otherwise become a separator; the "&" in front keeps it as text.
    if (text == "-") return "&-";
    std::string out;
    for (char c : text) {
        out += c;
        // Example: "R&D" becomes "R&&D", which the menu shows as "R&D".
        if (c == '&') out += '&';
    }
    return out;
}

// The view passed as first argument of a by-name call, as a T (null when absent or of another class).
template <class T>
std::shared_ptr<T> argumentView(const VariantArray& args) {
    // A call that carries no arguments gives null.
    if (args.empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(Vorlen2Engine::VL2ObjectFromVariant(args[0]));
}

}  // namespace

// ---- Set-up ----

void VL2ComboField::Event_Created() {
    VL2ContainerView::Event_Created();
    auto self = selfAs<VL2ComboField>();
    // Both parts send their events to this one target, each naming the action to run.
    const Variant target = Vorlen2Engine::VL2ObjectVariant(selfAs<VL2Object>());

    rightAccessoryView = platform::make<VL2PictureButtonView>();
    rightAccessoryView->AutoAnnounce = true;
    rightAccessoryView->AutoRefresh = true;
    rightAccessoryView->BackgroundColor = platform::Color(0xFF000000);
    rightAccessoryView->Attach(self);
    rightAccessoryView->addTarget(target, VL2ButtonView::ActionEvent, kRightAccessoryViewAction);

    TextField = platform::make<VL2AutoCompleteTextField>();
    TextField->Border = false;
    TextField->BackgroundColor = platform::Color(0xFF000000);
    TextField->Attach(self);
    TextField->setDataSource(self);
    TextField->addTarget(target, LostFocusEvent, kTextFieldDidLoseFocus);
    TextField->addTarget(target, GotFocusEvent, kTextFieldDidFocus);

    // The layout below reads Width and Height as they stand after AutoSize.
    AutoSize();
    const double m = ButtonMargin;
    const double side = Height() - 2 * m;
    rightAccessoryView->Resize(static_cast<int64_t>(side), static_cast<int64_t>(side), /*refresh=*/false);
    // Example with a margin of 2 and a height of 24: the accessory is a 20-unit square at (Width -
    // 22, 2). The text field is Width - 26 wide and 20 tall at (2, 2), ending 2 units before the
    // accessory.
    rightAccessoryView->Move(static_cast<int64_t>(Width() - side - m), static_cast<int64_t>(m), /*refresh=*/false);
    // The accessory follows the right edge at a fixed height, while the text field, pinned on all
    // sides, stretches with the combo.
    rightAccessoryView->Pinning->lockRightHeight();
    // The text field ends one margin before the accessory, so its text never runs under the arrow.
    TextField->Resize(static_cast<int64_t>(Width() - side - 3 * m), static_cast<int64_t>(Height() - 2 * m),
                      /*refresh=*/false);
    TextField->Move(static_cast<int64_t>(m), static_cast<int64_t>(m), /*refresh=*/false);
    TextField->Pinning->lockAllSides();
    // The Created hook runs only once both parts exist and are placed.
    Created();
}

// ---- Passed through to the text field ----

void VL2ComboField::addKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key,
                                 const std::string& method) {
    TextField->addKeyTarget(target, key, method);
}

void VL2ComboField::removeKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key) {
    TextField->removeKeyTarget(target, key);
}

void VL2ComboField::SelectAll() { TextField->selectAll(); }

void VL2ComboField::ChangeFocus(int64_t direction) { TextField->ChangeFocus(direction); }

std::shared_ptr<VL2View> VL2ComboField::nextFocusView() { return TextField->nextFocusView(); }

void VL2ComboField::setNextFocusView(const std::shared_ptr<VL2View>& view) { TextField->setNextFocusView(view); }

std::shared_ptr<VL2View> VL2ComboField::previousFocusView() { return TextField->previousFocusView(); }

void VL2ComboField::setPreviousFocusView(const std::shared_ptr<VL2View>& view) {
    TextField->setPreviousFocusView(view);
}

// Focus entering the combo goes straight to its text field.
std::shared_ptr<VL2View> VL2ComboField::VL2Surface_FirstFocusView() { return TextField; }

platform::Size VL2ComboField::IntrinsicSize() {
    const platform::Size field = TextField->IntrinsicSize();
    // The accessory's side equals the field's height, so the width is the field width plus the
    // field height plus three margins, which matches the layout in Event_Created.
    return {field.Width + field.Height + 3 * ButtonMargin, field.Height + 2 * ButtonMargin};
}

// ---- Completion and the menu ----

std::string VL2ComboField::autoCompleteHintForText(const std::string& text) {
    // The data source wins when there is one. With neither a source nor a list, the hint is empty.
    if (auto source = dataSource()) return source->comboFieldSuggestionForString(*this, text);
    if (autoCompleteList_) return autoCompleteList_->autoCompleteHintForText(text);
    return "";
}

void VL2ComboField::rightAccessoryViewAction(const std::shared_ptr<VL2View>&) {
    if (auto delegate = viewDelegate()) {
        // A delegate answering true takes the click, and no menu appears.
        if (delegate->comboFieldActionForRightAccessoryView(*this, rightAccessoryView)) return;
    }
    auto source = dataSource();
    if (!source) return;
    const std::vector<std::string> suggestions =
        source->comboFieldSuggestionListForString(*this, TextField->searchText());
    if (suggestions.empty()) return;
    auto menu = platform::MenuItem::create("");
    for (size_t i = 0; i < suggestions.size(); ++i) {
        auto item = platform::MenuItem::create(literalMenuText(suggestions[i]));
        // The tag holds the suggestion's index, which maps the chosen item back into the list.
        item->setTag(Variant(static_cast<int64_t>(i)));
        menu->append(item);
    }
    // Shown in the combo's own window, which need not be the front one, below the accessory's bottom-left corner.
    auto host = std::dynamic_pointer_cast<VL2HostWindow>(parent(/*root=*/true));
    // The menu needs the combo's host window with a platform window and a running application;
    // without them the click shows nothing.
    if (!host || !host->platformWindow() || !platform::PlatformApplication::hasCurrent()) return;
    const platform::Rect below =
        *platform::require(rightAccessoryView->bounds(WindowSpace), "The accessory has no place in the window.");
    auto chosen = platform::PlatformApplication::current().popupMenus().popUpInWindow(
        menu, *host->platformWindow(), static_cast<int>(below.Left), static_cast<int>(below.Bottom()));
    if (!chosen) return;
    // at() throws std::out_of_range if a tag lies outside the list.
    TextField->setText(suggestions.at(static_cast<size_t>(chosen->tag().toInt64())));
    // The field is focused first and then fully selected, so typing replaces the chosen
    // suggestion.
    TextField->ChangeFocus(TakeFocus);
    TextField->selectAll();
}

void VL2ComboField::textFieldDidFocus(const std::shared_ptr<VL2TextField>&) {
    // Handlers bound to the combo itself see focus moving into its field.
    EventHandlerTable->triggerEventHandler(GotFocusEvent, selfAs<VL2Object>());
}

void VL2ComboField::textFieldDidLoseFocus(const std::shared_ptr<VL2TextField>&) {
    EventHandlerTable->triggerEventHandler(LostFocusEvent, selfAs<VL2Object>());
}

VL2Action VL2ComboField::findAction(const std::string& name) {
    // The table is built once and shared by every combo; bind ties an entry to this instance.
    static const VL2ActionTable<VL2ComboField> table{
        {kRightAccessoryViewAction,
         [](VL2ComboField& self, const VariantArray& args) {
             self.rightAccessoryViewAction(argumentView<VL2View>(args));
             return Variant();
         }},
        {kTextFieldDidFocus,
         [](VL2ComboField& self, const VariantArray& args) {
             self.textFieldDidFocus(argumentView<VL2TextField>(args));
             return Variant();
         }},
        {kTextFieldDidLoseFocus,
         [](VL2ComboField& self, const VariantArray& args) {
             self.textFieldDidLoseFocus(argumentView<VL2TextField>(args));
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    // Names the table lacks fall back to the container's actions.
    return VL2ContainerView::findAction(name);
}

// ---- Painting ----

void VL2ComboField::PaintRect(VL2Graphics& g, const platform::Rect&, int64_t) {
    auto theme = Vorlen2Theme::CurrentTheme();
    const auto radius = static_cast<int64_t>(theme->CornerRadius);
    g.setForeColor(theme->BackgroundColor);
    g.FillRoundRect(0, 0, Width(), Height(), radius, radius);
    g.setForeColor(Enabled ? theme->PrimaryColor : theme->DisabledPrimaryColor);
    g.DrawRoundRect(0, 0, Width(), Height(), radius, radius);
    // With an image set, the picture button draws itself; only a plain accessory gets the drawn
    // combo arrow.
    if (rightAccessoryView->Image) return;
    // Drawing is clipped to the accessory's rectangle, so the button is drawn in coordinates
    // starting at (0, 0).
    auto button = g.Clip(rightAccessoryView->Left(), rightAccessoryView->Top(), rightAccessoryView->Width(),
                         rightAccessoryView->Height());
    DrawComboMenuButton(button,
                        platform::Rect(0, 0, double(rightAccessoryView->Width()), double(rightAccessoryView->Height())),
                        /*held=*/false, /*within=*/false, Enabled);
}

void VL2ComboField::DrawComboMenuButton(const std::shared_ptr<VL2Graphics>& g, const platform::Rect& rect, bool held,
                                        bool within, bool enabled) {
    Vorlen2Theme::DrawComboMenuButton(g, rect, held, within, enabled);
}

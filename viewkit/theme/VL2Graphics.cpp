#include "viewkit/theme/VL2Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/theme/VL2Font.h"

namespace {

std::shared_ptr<platform::Picture>& measuringPicture() {
    static std::shared_ptr<platform::Picture> picture;
    return picture;
}

std::shared_ptr<platform::Graphics> measuringContext() {
    if (!measuringPicture()) measuringPicture() = platform::Picture::create(1, 1);
    return measuringPicture()->graphics();
}

int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

int64_t roundedUp(double value) { return static_cast<int64_t>(std::ceil(value)); }

}  // namespace

VL2Graphics::VL2Graphics() : VL2Graphics(measuringContext()) {}

VL2Graphics::VL2Graphics(std::shared_ptr<platform::Graphics> context) : context_(std::move(context)) {
    platform::require(context_, "There is no graphics to draw through.");
    Width = truncated(context_->width());
    Height = truncated(context_->height());
    penWidths_.push_back(truncated(context_->penSize()));
    penHeights_.push_back(truncated(context_->penSize()));
}

std::shared_ptr<platform::Picture> VL2Graphics::SharedMeasuringPicture() { return measuringPicture(); }

void VL2Graphics::setSharedMeasuringPicture(std::shared_ptr<platform::Picture> picture) {
    measuringPicture() = std::move(picture);
}

std::shared_ptr<VL2Graphics> VL2Graphics::Copy() {
    auto copy = platform::make<VL2Graphics>(context_);
    copy->Background = Background;
    return copy;
}

std::shared_ptr<VL2Graphics> VL2Graphics::Clip(int64_t left, int64_t top, int64_t width, int64_t height) {
    return platform::make<VL2Graphics>(context_->clip(static_cast<double>(left), static_cast<double>(top),
                                                      static_cast<double>(width), static_cast<double>(height)));
}

void VL2Graphics::setFont(const std::shared_ptr<VL2Font>& font) {
    platform::require(font, "There is no font to apply.");
    context_->setTextFont(font->Name);
    context_->setTextSize(font->Size);
    context_->setBold(font->Bold);
    context_->setItalic(font->Italic);
    context_->setUnderline(font->Underline);
}

double VL2Graphics::Scale() const { return std::max(context_->scaleX(), context_->scaleY()); }

void VL2Graphics::PushPenSize(int64_t width, int64_t height) {
    penWidths_.push_back(truncated(context_->penSize()));
    penHeights_.push_back(truncated(context_->penSize()));
    context_->setPenSize(static_cast<double>(width));
    context_->setPenSize(static_cast<double>(height));
}

void VL2Graphics::PopPenSize() {
    if (penWidths_.empty() || penHeights_.empty()) throw platform::OutOfBoundsException("No pen size to restore.");
    context_->setPenSize(static_cast<double>(penWidths_.back()));
    penWidths_.pop_back();
    context_->setPenSize(static_cast<double>(penHeights_.back()));
    penHeights_.pop_back();
}

void VL2Graphics::pushTransparency(double value) {
    transparency.push_back(context_->transparency());
    context_->setTransparency(value);
}

void VL2Graphics::popTransparency() {
    if (transparency.empty()) throw platform::OutOfBoundsException("No transparency to restore.");
    context_->setTransparency(transparency.back());
    transparency.pop_back();
}

int64_t VL2Graphics::StringWidth(const std::string& text) { return roundedUp(context_->textWidth(text)); }

int64_t VL2Graphics::StringHeight(const std::string& text, int64_t wrapWidth) {
    return roundedUp(context_->textHeight(text, static_cast<double>(wrapWidth)));
}

int64_t VL2Graphics::TextAscent() { return truncated(context_->textAscent()); }

int64_t VL2Graphics::TextHeight() { return truncated(context_->textHeight()); }

void VL2Graphics::DrawString(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth, bool condense) {
    if (wrapWidth == SingleLine) {
        context_->drawText(text, static_cast<double>(x), static_cast<double>(y), 0, /*condense=*/false);
        return;
    }
    context_->drawText(text, static_cast<double>(x), static_cast<double>(y), static_cast<double>(wrapWidth), condense);
}

void VL2Graphics::DrawRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    context_->drawRectangle(static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                            static_cast<double>(height));
}

void VL2Graphics::FillRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    context_->fillRectangle(static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                            static_cast<double>(height));
}

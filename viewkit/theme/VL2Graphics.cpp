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

VL2Graphics::VL2Graphics(std::shared_ptr<platform::Graphics> context) : mContext(std::move(context)) {
    platform::require(mContext, "There is no graphics to draw through.");
    Width = truncated(mContext->width());
    Height = truncated(mContext->height());
    mPenWidth.push_back(truncated(mContext->penSize()));
    mPenHeight.push_back(truncated(mContext->penSize()));
}

std::shared_ptr<platform::Picture> VL2Graphics::SharedMeasuringPicture() { return measuringPicture(); }

void VL2Graphics::setSharedMeasuringPicture(std::shared_ptr<platform::Picture> picture) {
    measuringPicture() = std::move(picture);
}

std::shared_ptr<VL2Graphics> VL2Graphics::Copy() {
    auto copy = platform::make<VL2Graphics>(mContext);
    copy->Background = Background;
    return copy;
}

std::shared_ptr<VL2Graphics> VL2Graphics::Clip(int64_t left, int64_t top, int64_t width, int64_t height) {
    return platform::make<VL2Graphics>(mContext->clip(static_cast<double>(left), static_cast<double>(top),
                                                      static_cast<double>(width), static_cast<double>(height)));
}

void VL2Graphics::setFont(const std::shared_ptr<VL2Font>& font) {
    platform::require(font, "There is no font to apply.");
    mContext->setTextFont(font->Name);
    mContext->setTextSize(font->Size);
    mContext->setBold(font->Bold);
    mContext->setItalic(font->Italic);
    mContext->setUnderline(font->Underline);
}

double VL2Graphics::Scale() const { return std::max(mContext->scaleX(), mContext->scaleY()); }

void VL2Graphics::PushPenSize(int64_t width, int64_t height) {
    mPenWidth.push_back(truncated(mContext->penSize()));
    mPenHeight.push_back(truncated(mContext->penSize()));
    mContext->setPenSize(static_cast<double>(width));
    mContext->setPenSize(static_cast<double>(height));
}

void VL2Graphics::PopPenSize() {
    if (mPenWidth.empty() || mPenHeight.empty()) throw platform::OutOfBoundsException("No pen size to restore.");
    mContext->setPenSize(static_cast<double>(mPenWidth.back()));
    mPenWidth.pop_back();
    mContext->setPenSize(static_cast<double>(mPenHeight.back()));
    mPenHeight.pop_back();
}

void VL2Graphics::pushTransparency(double value) {
    transparency.push_back(mContext->transparency());
    mContext->setTransparency(value);
}

void VL2Graphics::popTransparency() {
    if (transparency.empty()) throw platform::OutOfBoundsException("No transparency to restore.");
    mContext->setTransparency(transparency.back());
    transparency.pop_back();
}

int64_t VL2Graphics::StringWidth(const std::string& text) { return roundedUp(mContext->textWidth(text)); }

int64_t VL2Graphics::StringHeight(const std::string& text, int64_t wrapWidth) {
    return roundedUp(mContext->textHeight(text, static_cast<double>(wrapWidth)));
}

int64_t VL2Graphics::TextAscent() { return truncated(mContext->textAscent()); }

int64_t VL2Graphics::TextHeight() { return truncated(mContext->textHeight()); }

void VL2Graphics::DrawString(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth, bool condense) {
    if (wrapWidth == SingleLine) {
        mContext->drawText(text, static_cast<double>(x), static_cast<double>(y), 0, /*condense=*/false);
        return;
    }
    mContext->drawText(text, static_cast<double>(x), static_cast<double>(y), static_cast<double>(wrapWidth),
                       condense);
}

void VL2Graphics::DrawRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    mContext->drawRectangle(static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                            static_cast<double>(height));
}

void VL2Graphics::FillRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    mContext->fillRectangle(static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                            static_cast<double>(height));
}

/*
 * Wraps a platform graphics context in integer coordinates: sizes and metrics are truncated or
 * rounded up, and shape, text and picture calls convert to doubles and forward to the context. A
 * program-wide measuring picture, made 1 by 1 when first needed, backs every default-constructed
 * wrapper, so fonts can be measured without a view. Each wrapper keeps its own pen-size and
 * transparency stacks. Copy and Clip build new wrappers over the same or a clipped context and
 * pass transparency on, so a child's pushes multiply with the parent's opacity.
 */
#include "viewkit/theme/VL2Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Gradient.h"

namespace {

std::shared_ptr<platform::Picture>& measuringPicture() {
    // A function-local static: one picture for the whole program, null until it is first needed or
    // set.
    static std::shared_ptr<platform::Picture> picture;
    return picture;
}

std::shared_ptr<platform::Graphics> measuringContext() {
    // The picture is made lazily; if it was set to null, the next default construction makes a
    // fresh one.
    if (!measuringPicture()) measuringPicture() = platform::Picture::create(1, 1);
    return measuringPicture()->graphics();
}

// Truncation is toward zero: -1.5 gives -1 and 2.9 gives 2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

// Ceiling: 30.2 gives 31, so a measured width never falls short of the text.
int64_t roundedUp(double value) { return static_cast<int64_t>(std::ceil(value)); }

double d(int64_t value) { return static_cast<double>(value); }

constexpr char kNoPicture[] = "There is no picture to draw.";

}  // namespace

// Draws into the shared measuring picture, which is why fonts and default-built wrappers can
// measure text.
VL2Graphics::VL2Graphics() : VL2Graphics(measuringContext()) {}

VL2Graphics::VL2Graphics(std::shared_ptr<platform::Graphics> context) : context_(std::move(context)) {
    // A null context raises before any field is read.
    platform::require(context_, "There is no graphics to draw through.");
    Width = truncated(context_->width());
    Height = truncated(context_->height());
    // Both stacks start with the context's current pen size.
    penWidths_.push_back(truncated(context_->penSize()));
    penHeights_.push_back(truncated(context_->penSize()));
}

// Returns null when no picture has been made or set yet.
std::shared_ptr<platform::Picture> VL2Graphics::SharedMeasuringPicture() { return measuringPicture(); }

void VL2Graphics::setSharedMeasuringPicture(std::shared_ptr<platform::Picture> picture) {
    measuringPicture() = std::move(picture);
}

std::shared_ptr<VL2Graphics> VL2Graphics::Copy() {
    // The copy draws through the same context, so its strokes land on the same surface. Background
    // and inherited transparency are carried over; the copy's own stacks start fresh.
    auto copy = platform::make<VL2Graphics>(context_);
    copy->Background = Background;
    copy->inheritedTransparency_ = transparencyForDerived();
    return copy;
}

std::shared_ptr<VL2Graphics> VL2Graphics::Clip(int64_t left, int64_t top, int64_t width, int64_t height) {
    // Only inherited transparency is passed on; Background is not copied to the clipped wrapper.
    auto clipped = platform::make<VL2Graphics>(context_->clip(d(left), d(top), d(width), d(height)));
    clipped->inheritedTransparency_ = transparencyForDerived();
    return clipped;
}

double VL2Graphics::transparencyForDerived() const {
    // With no push of its own, a wrapper hands on what it inherited. After a push it hands on the
    // context's current value, which already includes that inheritance.
    return transparency.empty() ? inheritedTransparency_ : context_->transparency();
}

void VL2Graphics::setFont(const std::shared_ptr<VL2Font>& font) {
    // A nil font raises before the context is changed.
    platform::require(font, "There is no font to apply.");
    context_->setTextFont(font->Name);
    context_->setTextSize(font->Size);
    context_->setBold(font->Bold);
    context_->setItalic(font->Italic);
    context_->setUnderline(font->Underline);
}

// The larger of the horizontal and vertical scales.
double VL2Graphics::Scale() const { return std::max(context_->scaleX(), context_->scaleY()); }

void VL2Graphics::PushPenSize(int64_t width, int64_t height) {
    penWidths_.push_back(truncated(context_->penSize()));
    penHeights_.push_back(truncated(context_->penSize()));
    context_->setPenSize(static_cast<double>(width));
    context_->setPenSize(static_cast<double>(height));
}

void VL2Graphics::PopPenSize() {
    // Raises when pops outnumber the entries, counting the entry seeded at construction.
    if (penWidths_.empty() || penHeights_.empty()) throw platform::OutOfBoundsException("No pen size to restore.");
    context_->setPenSize(static_cast<double>(penWidths_.back()));
    penWidths_.pop_back();
    context_->setPenSize(static_cast<double>(penHeights_.back()));
    penHeights_.pop_back();
}

void VL2Graphics::pushTransparency(double value) {
    // The context's previous value is saved, so a pop restores that value rather than undoing the
    // arithmetic.
    transparency.push_back(context_->transparency());
    // Opacities multiply: (100 - result) / 100 = (100 - inherited) / 100 x (100 - value) / 100. Without an
    // inherited transparency the value is set as it is, to the last bit.
    const double inherited = inheritedTransparency_;
    // Example: inherited 50 and value 50 give 100 - 50 x 50 / 100 = 75.
    context_->setTransparency(inherited == 0 ? value : 100 - (100 - inherited) * (100 - value) / 100);
}

void VL2Graphics::popTransparency() {
    // Raises when pops outnumber the pushes made through this wrapper.
    if (transparency.empty()) throw platform::OutOfBoundsException("No transparency to restore.");
    context_->setTransparency(transparency.back());
    transparency.pop_back();
}

void VL2Graphics::DrawStamp(const std::string& key, int64_t left, int64_t top, int64_t width, int64_t height,
                            const StampPainter& paint) {
    // The painter gets origin 0, 0 in the stamp's own coordinates, not left and top.
    context_->drawStamp(key, d(left), d(top), d(width), d(height),
                        [&paint](const std::shared_ptr<platform::Graphics>& stamp) {
                            // A wrapper that lives only for this callback.
                            VL2Graphics inStamp(stamp);
                            paint(inStamp, 0, 0);
                        });
}

int64_t VL2Graphics::StringWidth(const std::string& text) { return roundedUp(context_->textWidth(text)); }

int64_t VL2Graphics::StringHeight(const std::string& text, int64_t wrapWidth) {
    return roundedUp(context_->textHeight(text, static_cast<double>(wrapWidth)));
}

int64_t VL2Graphics::TextAscent() { return truncated(context_->textAscent()); }

// Truncated, while StringWidth rounds up.
int64_t VL2Graphics::TextHeight() { return truncated(context_->textHeight()); }

void VL2Graphics::setPixel(int64_t x, int64_t y, platform::Color color) { context_->setPixel(d(x), d(y), color); }

void VL2Graphics::DrawString(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth, bool condense) {
    // SingleLine passes width 0 and turns condense off whatever the caller asked.
    if (wrapWidth == SingleLine) {
        context_->drawText(text, d(x), d(y), 0, /*condense=*/false);
        return;
    }
    context_->drawText(text, d(x), d(y), d(wrapWidth), condense);
}

void VL2Graphics::DrawString(const std::string& text, const platform::Rect& rect, Vorlen2Engine::VL2Alignment alignment,
                             bool condense) {
    const double width = rect.Width;
    // The rounded-up width from StringWidth.
    const double textWidth = d(StringWidth(text));
    // The line box centred in the height, also for a text too wide for the rectangle (a baseline of 0 would put
    // it above the rectangle).
    const int64_t baseline = truncated(rect.Height / 2 - d(TextHeight()) / 2 + d(TextAscent()));
    int64_t left = truncated(rect.Left);
    // Example: Left 10, Width 100 and text 40 wide give 10 + 30 = 40 when centred and 10 + 60 = 70
    // when right-aligned. A text of width 100 or more stays at 10.
    if (alignment == Vorlen2Engine::AlignCenter && width > textWidth) {
        left = truncated(std::max(0.0, width / 2 - textWidth / 2) + rect.Left);
    } else if (alignment == Vorlen2Engine::AlignRight && width > textWidth) {
        left = truncated(width - textWidth + rect.Left);
    }
    // The wrap width is the rectangle's width, truncated.
    DrawString(text, left, baseline, truncated(width), condense);
}

// ---- Shapes ----

void VL2Graphics::ClearRect(int64_t left, int64_t top, int64_t width, int64_t height) {
    context_->clearRectangle(d(left), d(top), d(width), d(height));
}

void VL2Graphics::DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    context_->drawLine(d(x1), d(y1), d(x2), d(y2));
}

void VL2Graphics::DrawRect(int64_t left, int64_t top, int64_t width, int64_t height) {
    context_->drawRectangle(d(left), d(top), d(width), d(height));
}

void VL2Graphics::DrawRect(const platform::Rect& rect) {
    context_->drawRectangle(rect.Left, rect.Top, rect.Width, rect.Height);
}

void VL2Graphics::FillRect(int64_t left, int64_t top, int64_t width, int64_t height) {
    context_->fillRectangle(d(left), d(top), d(width), d(height));
}

void VL2Graphics::FillRect(const platform::Rect& rect) {
    context_->fillRectangle(rect.Left, rect.Top, rect.Width, rect.Height);
}

void VL2Graphics::DrawOval(int64_t left, int64_t top, int64_t width, int64_t height) {
    context_->drawOval(d(left), d(top), d(width), d(height));
}

void VL2Graphics::FillOval(int64_t left, int64_t top, int64_t width, int64_t height) {
    context_->fillOval(d(left), d(top), d(width), d(height));
}

void VL2Graphics::DrawRoundRect(int64_t left, int64_t top, int64_t width, int64_t height, int64_t arcWidth,
                                int64_t arcHeight) {
    context_->drawRoundRectangle(d(left), d(top), d(width), d(height), d(arcWidth), d(arcHeight));
}

void VL2Graphics::FillRoundRect(int64_t left, int64_t top, int64_t width, int64_t height, int64_t arcWidth,
                                int64_t arcHeight) {
    context_->fillRoundRectangle(d(left), d(top), d(width), d(height), d(arcWidth), d(arcHeight));
}

std::shared_ptr<platform::GraphicsPath> VL2Graphics::RoundRectanglePath(double x, double y, double width, double height,
                                                                        double radiusTopLeft, double radiusTopRight,
                                                                        double radiusBottomLeft,
                                                                        double radiusBottomRight) {
    const double right = x + width;
    const double bottom = y + height;
    auto path = platform::make<platform::GraphicsPath>();
    // Each corner is one cubic curve whose control points are its own start point and the corner point.
    path->moveToPoint(x, y + radiusTopLeft);
    // The control points sit at the curve's start and at the corner. A radius of 0 collapses the
    // curve onto the corner, leaving it square.
    path->addCurveToPoint(x, y + radiusTopLeft, x, y, x + radiusTopLeft, y);
    path->addLineToPoint(right - radiusTopRight, y);
    path->addCurveToPoint(right - radiusTopRight, y, right, y, right, y + radiusTopRight);
    path->addLineToPoint(right, bottom - radiusBottomRight);
    path->addCurveToPoint(right, bottom - radiusBottomRight, right, bottom, right - radiusBottomRight, bottom);
    path->addLineToPoint(x + radiusBottomLeft, bottom);
    path->addCurveToPoint(x + radiusBottomLeft, bottom, x, bottom, x, bottom - radiusBottomLeft);
    // The path ends where it began, and the callers draw it with closePath false.
    path->addLineToPoint(x, y + radiusTopLeft);
    return path;
}

void VL2Graphics::DrawRoundRectangle(double x, double y, double width, double height, double radiusTopLeft,
                                     double radiusTopRight, double radiusBottomLeft, double radiusBottomRight) {
    context_->drawPath(
        *RoundRectanglePath(x, y, width, height, radiusTopLeft, radiusTopRight, radiusBottomLeft, radiusBottomRight),
        /*closePath=*/false);
}

void VL2Graphics::FillRoundRectangle(double x, double y, double width, double height, double radiusTopLeft,
                                     double radiusTopRight, double radiusBottomLeft, double radiusBottomRight) {
    context_->fillPath(
        *RoundRectanglePath(x, y, width, height, radiusTopLeft, radiusTopRight, radiusBottomLeft, radiusBottomRight),
        /*evenOdd=*/false);
}

void VL2Graphics::DrawArc(int64_t x, int64_t y, int64_t width, int64_t height, double startAngle, double arcAngle) {
    platform::ArcShape arc;
    setUpArc(arc, width, height, startAngle, arcAngle);
    // Fill opacity 0 leaves only the outline.
    arc.fillOpacity = 0;
    context_->drawObject(arc, d(x), d(y));
}

void VL2Graphics::FillArc(int64_t x, int64_t y, int64_t width, int64_t height, double startAngle, double arcAngle) {
    platform::ArcShape arc;
    setUpArc(arc, width, height, startAngle, arcAngle);
    arc.fillOpacity = 100;
    // The fill takes the current drawing colour, and this shape is placed at the centre of the
    // box.
    arc.fillColor = context_->drawingColor();
    context_->drawObject(arc, d(x) + d(width) / 2, d(y) + d(height) / 2);
}

void VL2Graphics::setUpArc(platform::ArcShape& arc, int64_t width, int64_t height, double startAngle,
                           double arcAngle) const {
    arc.width = d(width);
    arc.height = d(height);
    arc.startAngle = startAngle;
    arc.arcAngle = arcAngle;
    // The border takes the current drawing colour at full opacity.
    arc.borderColor = context_->drawingColor();
    arc.borderOpacity = 100;
}

std::vector<int64_t> VL2Graphics::ArrowPoints(int64_t left, int64_t top, int64_t width, int64_t height,
                                              int64_t direction) {
    // Integer halves: a width of 7 gives 3.
    const int64_t halfWidth = width / 2;
    const int64_t halfHeight = height / 2;
    const int64_t right = left + width;
    const int64_t bottom = top + height;
    switch (direction) {
        case ArrowDown:
            // Example: left 5, top 5, 7 by 7, down gives 0, then (5,5), (12,5), (8,12).
            return {0, left, top, right, top, left + halfWidth, bottom};
        case ArrowUp:
            return {0, left, bottom, right, bottom, left + halfWidth, top};
        case ArrowLeft:
            return {0, right, top, right, bottom, left, top + halfHeight};
        case ArrowRight:
            return {0, left, top, left, bottom, right, top + halfHeight};
        default:
            // An unknown direction gives an empty list, which is still passed on to the polygon
            // call.
            return {};
    }
}

void VL2Graphics::DrawArrow(int64_t left, int64_t top, int64_t width, int64_t height, int64_t direction) {
    context_->drawPolygon(ArrowPoints(left, top, width, height, direction));
}

void VL2Graphics::FillArrow(int64_t left, int64_t top, int64_t width, int64_t height, int64_t direction) {
    context_->fillPolygon(ArrowPoints(left, top, width, height, direction));
}

void VL2Graphics::DrawPolygon(const std::vector<int64_t>& points) { context_->drawPolygon(points); }

void VL2Graphics::FillPolygon(const std::vector<int64_t>& points) { context_->fillPolygon(points); }

void VL2Graphics::DrawPath(const platform::GraphicsPath& path, bool closePath) { context_->drawPath(path, closePath); }

void VL2Graphics::FillPath(const platform::GraphicsPath& path, bool evenOdd) { context_->fillPath(path, evenOdd); }

void VL2Graphics::DrawObject(const platform::Object2D& object, int64_t x, int64_t y) {
    context_->drawObject(object, d(x), d(y));
}

void VL2Graphics::FillGradientRect(int64_t left, int64_t top, int64_t width, int64_t height, platform::Color startColor,
                                   platform::Color endColor, bool horizontal) {
    const VL2Gradient gradient(startColor, endColor);
    // One step per column when horizontal and per row otherwise; a zero or negative size draws
    // nothing.
    const auto steps = gradient.Steps(horizontal ? width : height);
    for (size_t i = 0; i < steps.size(); ++i) {
        // This leaves the context's drawing colour at the last step's colour.
        context_->setDrawingColor(steps[i]);
        const int64_t at = static_cast<int64_t>(i);
        if (horizontal) {
            // The lines include the last pixel: height 10 at top 0 spans rows 0 to 9.
            context_->drawLine(d(left + at), d(top), d(left + at), d(top + height - 1));
        } else {
            context_->drawLine(d(left), d(top + at), d(left + width - 1), d(top + at));
        }
    }
}

// ---- Pictures and icons ----

void VL2Graphics::DrawPicture(const std::shared_ptr<platform::Picture>& picture, int64_t x, int64_t y) {
    constexpr double kOwnSize = platform::Graphics::kUnspecified;
    // kUnspecified is passed for both the destination size and the source size, with the source
    // origin at 0, 0.
    context_->drawPicture(*platform::require(picture, kNoPicture), d(x), d(y), kOwnSize, kOwnSize, 0, 0, kOwnSize,
                          kOwnSize);
}

void VL2Graphics::DrawPicture(const std::shared_ptr<platform::Picture>& picture, int64_t x, int64_t y, int64_t width,
                              int64_t height) {
    constexpr double kOwnSize = platform::Graphics::kUnspecified;
    context_->drawPicture(*platform::require(picture, kNoPicture), d(x), d(y), d(width), d(height), 0, 0, kOwnSize,
                          kOwnSize);
}

void VL2Graphics::DrawPicture(const std::shared_ptr<platform::Picture>& picture, int64_t left, int64_t top,
                              int64_t width, int64_t height, int64_t sourceLeft, int64_t sourceTop, int64_t sourceWidth,
                              int64_t sourceHeight) {
    // A nil picture raises before anything is drawn.
    context_->drawPicture(*platform::require(picture, kNoPicture), d(left), d(top), d(width), d(height), d(sourceLeft),
                          d(sourceTop), d(sourceWidth), d(sourceHeight));
}

void VL2Graphics::DrawCautionIcon(int64_t x, int64_t y) { context_->drawCautionIcon(d(x), d(y)); }

void VL2Graphics::DrawNoteIcon(int64_t x, int64_t y) { context_->drawNoteIcon(d(x), d(y)); }

void VL2Graphics::DrawStopIcon(int64_t x, int64_t y) { context_->drawStopIcon(d(x), d(y)); }

void VL2Graphics::PutBackground(const std::shared_ptr<platform::Picture>& picture, int64_t x, int64_t y) {
    // Without a Background nothing is copied and the picture argument is not checked.
    if (!Background) return;
    auto target =
        platform::require(platform::require(picture, "There is no picture to copy the background into.")->graphics(),
                          "The picture has no graphics to copy the background into.");
    const double width = target->width();
    const double height = target->height();
    // Example: a 50 by 20 target with x 10 and y 5 takes the source rectangle (10, 5, 50, 20) into
    // the whole picture.
    target->drawPicture(*Background, 0, 0, width, height, d(x), d(y), width, height);
}

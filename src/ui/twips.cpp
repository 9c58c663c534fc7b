/*
 * Converts twip measures into pixels for this screen and font. size_scale multiplies the ratio of
 * the screen's logical DPI to kDrawnDotsPerInch by face_scale, which is how much larger the
 * application font is than kDrawnFacePoints. The other helpers all apply that same factor.
 */
#include "ui/twips.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QtMath>
#include <algorithm>

namespace mantivo::ui {
namespace {

double dots_per_inch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, or a DPI that is not positive, the drawn DPI is used, so this part of the
    // scale stays 1.
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
    return dpi > 0 ? dpi : kDrawnDotsPerInch;
}

}  // namespace

double face_scale() {
    const QFont face = QGuiApplication::font();
    double points = face.pointSizeF();
    // A font set in pixels has no point size; it is converted at 72 points per inch.
    if (points <= 0 && face.pixelSize() > 0) {
        points = face.pixelSize() * 72.0 / dots_per_inch();
    }
    // The floor of 1 keeps a smaller font from ever shrinking layouts.
    return std::max(1.0, points / kDrawnFacePoints);
}

double size_scale() {
    return dots_per_inch() / kDrawnDotsPerInch * face_scale();
}

int twips_to_px(double twips) {
    return qRound(twips * size_scale() * kDrawnDotsPerInch / kTwipsPerInch);
}

double px_to_twips(int px) {
    return double(px) * kTwipsPerInch / kDrawnDotsPerInch / size_scale();
}

QSize twips_size(double width, double height) {
    return QSize(twips_to_px(width), twips_to_px(height));
}

QRect twips_rect(double left, double top, double width, double height) {
    return QRect(QPoint(twips_to_px(left), twips_to_px(top)), twips_size(width, height));
}

int scaled_px(int px) {
    return qRound(px * size_scale());
}

double scaled_points(double points) {
    return points * face_scale();
}

}  // namespace mantivo::ui

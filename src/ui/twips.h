#pragma once

#include <QRect>
#include <QSize>
#include <QtMath>

namespace mantivo::ui {

// Window and control sizes are given in twips, 15 to a pixel on a usual screen.
inline constexpr int kTwipsPerPixel = 15;

inline int twips_to_px(double twips) {
    return qRound(twips / kTwipsPerPixel);
}
inline double px_to_twips(int px) {
    return double(px) * kTwipsPerPixel;
}
inline QSize twips_size(double width, double height) {
    return QSize(twips_to_px(width), twips_to_px(height));
}
inline QRect twips_rect(double left, double top, double width, double height) {
    return QRect(QPoint(twips_to_px(left), twips_to_px(top)), twips_size(width, height));
}

}  // namespace mantivo::ui

/*
 * Picks text and ground colours that read on the desktop's palette. contrast_ratio measures two
 * colours by relative luminance: each sRGB channel is turned into linear light, then weighted.
 * readable_colours keeps a pair that reaches kReadableContrast. Otherwise it either moves the
 * text's lightness by bisection (mended_text) or replaces the text's own ground with black or
 * white. light_on_dark and set_text_colours both go through readable_colours, and set_text_colours
 * writes the result into the control's palette.
 */
#include "ui/readable_colours.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace mantivo::ui {
namespace {

double channel(double value) {
    // Values up to 0.04045 are scaled straight down; above it they follow the 2.4 power curve.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

// The colour with its hue and saturation at a lightness from 0 to 1.
QColor at_lightness(const QColor& colour, double lightness) {
    const QColor hsl = colour.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness));
}

// The text's hue made lighter or darker (whichever can read better on the
// ground) by the least that reaches the mended contrast, or as far as it goes.
QColor mended_text(const QColor& text, const QColor& ground) {
    // The direction comes from the ground alone: a ground on which white contrasts more than black
    // gets lighter text.
    const bool lighter = contrast_ratio(Qt::white, ground) > contrast_ratio(Qt::black, ground);
    double near = text.toHsl().lightnessF();
    double far = lighter ? 1.0 : 0.0;
    // When even full lightness or full darkness falls short of kMendedContrast, no middle value
    // can reach it, so that extreme is the best there is.
    if (contrast_ratio(at_lightness(text, far), ground) < kMendedContrast) {
        return at_lightness(text, far);
    }
    // far always reads and near does not; 20 halvings shrink the gap below a millionth, and
    // returning far keeps the result at or above kMendedContrast.
    for (int step = 0; step < 20; ++step) {
        const double middle = (near + far) / 2;
        if (contrast_ratio(at_lightness(text, middle), ground) >= kMendedContrast) {
            far = middle;
        } else {
            near = middle;
        }
    }
    return at_lightness(text, far);
}

}  // namespace

double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // For example, white (luminance 1) against black (0) gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TextColours readable_colours(const QColor& text, const QColor& own_ground,
                             const QPalette& palette) {
    if (!own_ground.isValid()) {
        const QColor ground = palette.color(QPalette::Window);
        if (contrast_ratio(text, ground) >= kReadableContrast) {
            return {text, QColor()};
        }
        return {mended_text(text, ground), QColor()};
    }
    if (contrast_ratio(text, own_ground) >= kReadableContrast) {
        return {text, own_ground};
    }
    // The new ground lies away from the text: a text that contrasts more with black gets black.
    const QColor ground = contrast_ratio(text, Qt::black) >= contrast_ratio(text, Qt::white)
                              ? QColor(Qt::black)
                              : QColor(Qt::white);
    if (contrast_ratio(text, ground) >= kReadableContrast) {
        return {text, ground};
    }
    // A text of middle lightness: it moves too.
    return {mended_text(text, ground), ground};
}

TextColours light_on_dark(const QColor& a, const QColor& b, const QPalette& palette) {
    const bool a_lighter = luminance(a) >= luminance(b);
    return readable_colours(a_lighter ? a : b, a_lighter ? b : a, palette);
}

void set_text_colours(QWidget* control, const QColor& text, const QColor& own_ground) {
    QPalette palette = control->palette();
    const TextColours shown = readable_colours(text, own_ground, palette);
    palette.setColor(control->foregroundRole(), shown.text);
    // The returned ground is valid only for a text with a ground of its own, so a text on the
    // window's ground leaves the background role and auto-fill untouched.
    if (shown.ground.isValid()) {
        palette.setColor(control->backgroundRole(), shown.ground);
        control->setAutoFillBackground(true);
    }
    control->setPalette(palette);
}

}  // namespace mantivo::ui

#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace mantivo::ui {

// The contrast of two colours, from 1 (the same lightness) to 21 (black and
// white): the lighter colour's relative luminance plus 0.05 over the
// darker's, as accessibility guidelines measure it.
double contrast_ratio(const QColor& a, const QColor& b);

// A text reads on its ground from this contrast up (the usual threshold for
// large or bold text); a colour that has to be changed is changed until it
// reaches the second, the threshold for any text.
inline constexpr double kReadableContrast = 3.0;
inline constexpr double kMendedContrast = 4.5;

struct TextColours {
    QColor text;
    QColor ground;
};

// The colours a window asks for a text, as they are shown on this desktop.
// A pair that reads is kept as asked, so the windows keep their colours on
// the usual light palette. Otherwise:
// - a text on the window's own ground (own_ground invalid: the palette's
//   window colour) keeps its hue and is made lighter or darker until it reads;
// - a text with a ground of its own keeps its colour, which carries the
//   meaning, and its ground turns black or white, whichever is away from it.
TextColours readable_colours(const QColor& text, const QColor& own_ground, const QPalette& palette);

// Light on dark: the lighter of the two colours as the text on the darker,
// as they read.
TextColours light_on_dark(const QColor& a, const QColor& b, const QPalette& palette);

// Gives a control the text colour (and its own ground, when valid) as they
// read on the control's palette. A control with a ground of its own fills it.
void set_text_colours(QWidget* control, const QColor& text, const QColor& own_ground = QColor());

}  // namespace mantivo::ui

#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QPainter;
class QPalette;
class QPixmap;
class QRect;
class QWidget;

// The small controls every window is built from, made one way. Each takes its
// parent, then the control's name (kept as its objectName, so tests find it;
// empty for a label nobody looks up), then its caption.
namespace mantivo::ui {

QLabel* make_label(QWidget* parent, const QString& name, const QString& text);
QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption);
QRadioButton* make_option(QWidget* parent, const QString& name, const QString& caption);
QCheckBox* make_check(QWidget* parent, const QString& name, const QString& caption);
QGroupBox* make_frame(QWidget* parent, const QString& name, const QString& caption);
// The etched line of a frame: qDrawShadeRect's sunken one-pixel rectangle.
void draw_sunken_frame(QPainter* painter, const QRect& rect, const QPalette& palette);
// A text box taking at most max_length characters, width_px pixels of a
// usual desktop wide (grown with the desktop, see twips.h).
QLineEdit* make_box(QWidget* parent, const QString& name, int max_length, int width_px);
// A drop-down list that accepts nothing but its items.
QComboBox* make_list(QWidget* parent, const QString& name);
// A picture stretched to a fixed square of size_px pixels of a usual desktop
// (empty when the picture is missing).
QLabel* make_picture(QWidget* parent, const QString& name, const QPixmap& pixmap, int size_px);

void set_bold(QWidget* control, bool bold = true);

// Shows a stored value whole, also when it is longer than the box takes (a
// value written by another program): the box's limit then holds only for
// what the user types, so the stored text or anything up to the limit.
void show_stored_text(QLineEdit* box, const QString& text);

}  // namespace mantivo::ui

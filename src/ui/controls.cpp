#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mantivo::ui {
namespace {

template <typename T>
T* named(T* control, const QString& name) {
    if (!name.isEmpty()) {
        control->setObjectName(name);
    }
    return control;
}

}  // namespace

QLabel* make_label(QWidget* parent, const QString& name, const QString& text) {
    return named(new QLabel(text, parent), name);
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QPushButton(caption, parent), name);
}

QRadioButton* make_option(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QRadioButton(caption, parent), name);
}

QCheckBox* make_check(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QCheckBox(caption, parent), name);
}

QGroupBox* make_frame(QWidget* parent, const QString& name, const QString& caption) {
    return named(new QGroupBox(caption, parent), name);
}

QLineEdit* make_box(QWidget* parent, const QString& name, int max_length, int width_px) {
    auto* box = named(new QLineEdit(parent), name);
    box->setMaxLength(max_length);
    box->setFixedWidth(width_px);
    return box;
}

QComboBox* make_list(QWidget* parent, const QString& name) {
    auto* list = named(new QComboBox(parent), name);
    list->setEditable(false);
    return list;
}

void set_bold(QWidget* control, bool bold) {
    QFont font = control->font();
    font.setBold(bold);
    control->setFont(font);
}

}  // namespace mantivo::ui

#pragma once

#include "ui/form.h"

class QLineEdit;
class QPushButton;

namespace mantivo {

// frmsettings: the due thresholds of settings.dat.
class frmsettings : public ui::Form {
    Q_OBJECT

public:
    frmsettings(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

private:
    void cmdok_Click();
    bool refuse_unless_digits(QLineEdit* box);
    void refuse(QLineEdit* box, const QString& message);

    QLineEdit* lo_;
    QLineEdit* hi_;
    QLineEdit* txtduesoon_;
    QPushButton* cmdok_;
    QPushButton* cmdcancel_;
};

}  // namespace mantivo

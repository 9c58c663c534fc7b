#pragma once

#include "ui/form.h"

class QListWidget;

namespace mantivo {

// frmhelp: shows the help text named by help_file, one field a line.
class frmhelp : public ui::Form {
    Q_OBJECT

public:
    frmhelp(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

private:
    QListWidget* lsthelp_;
};

}  // namespace mantivo

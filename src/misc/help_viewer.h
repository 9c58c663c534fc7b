#pragma once

#include "ui/form.h"

class QListWidget;

namespace mantivo {

// HelpViewer (window frmhelp): shows the help text named by help_file, one field a line.
class HelpViewer : public ui::Form {
    Q_OBJECT

public:
    HelpViewer(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

private:
    QListWidget* lsthelp_;
};

}  // namespace mantivo

#pragma once

#include "ui/form.h"

namespace mantivo {

// frmMantivoSplash: name, picture and version, shown for one second at start.
class frmMantivoSplash : public ui::Form {
    Q_OBJECT

public:
    frmMantivoSplash(AppContext& context, ui::FormRegistry& registry);

    // Unloading the splash opens the vehicle selection screen.
    void on_unload() override;
};

}  // namespace mantivo

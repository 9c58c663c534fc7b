#pragma once

#include "ui/form.h"

namespace mantivo {

// SplashWindow (window frmMantivoSplash): name, picture and version, shown for one second at start.
class SplashWindow : public ui::Form {
    Q_OBJECT

public:
    SplashWindow(AppContext& context, ui::FormRegistry& registry);

    // Unloading the splash opens the vehicle selection screen.
    void on_unload() override;
};

}  // namespace mantivo

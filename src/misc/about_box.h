#pragma once

#include "ui/form.h"

namespace mantivo {

// The support address at the end of the about box's description.
inline const char* const kSupportAddress = "support@mantivo.example";

// AboutBox (window frmAbout): product name, version, description and disclaimer.
class AboutBox : public ui::Form {
    Q_OBJECT

public:
    AboutBox(AppContext& context, ui::FormRegistry& registry);
};

}  // namespace mantivo

#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace mantivo::ui {

// Asks which file to open, starting in folder, showing the files filter
// matches ("CSV files (*.csv)"); an empty text when the user cancels. Tests
// replace the dialog; nullptr restores it.
QString choose_file_to_open(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filter);
using OpenFileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
void set_open_file_chooser(OpenFileChooser chooser);

}  // namespace mantivo::ui

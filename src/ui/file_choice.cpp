/*
 * Picks a file to open: a replacement chooser, once set, answers alone and gets only the parent
 * and folder; otherwise a modal Qt dialog accepting only existing files asks.
 */
#include "ui/file_choice.h"

#include <QFileDialog>

namespace mantivo::ui {
namespace {

OpenFileChooser g_open_chooser;

}  // namespace

QString choose_file_to_open(QWidget* parent, const QString& title, const QString& folder,
                            const QString& filter) {
    if (g_open_chooser) {
        return g_open_chooser(parent, folder);
    }
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog or an empty selection returns an empty text.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

void set_open_file_chooser(OpenFileChooser chooser) {
    g_open_chooser = std::move(chooser);
}

}  // namespace mantivo::ui

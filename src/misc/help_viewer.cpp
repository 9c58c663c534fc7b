/*
 * Shows a help text in a resizable window. The constructor builds a framed list and an Exit Help
 * button, and on_load fills the list from the file named by state.help_file, resolved through
 * working_file. A name that working_file refuses, or a file that will not open, is logged and
 * reported, and the list stays empty.
 */
#include "misc/help_viewer.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/app_context.h"
#include "store/log.h"
#include "store/text_fields.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace mantivo {

HelpViewer::HelpViewer(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmhelp")) {
    setWindowTitle(QStringLiteral("Mantivo 2.0 Help"));
    set_border(ui::Border::Resizable, true);

    auto* frame = ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Mantivo -- HELP"));
    lsthelp_ = new QListWidget(frame);
    lsthelp_->setObjectName(QStringLiteral("lsthelp"));
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->addWidget(lsthelp_);

    auto* close = new QPushButton(QStringLiteral("Exit Help"), this);
    close->setObjectName(QStringLiteral("btnclosehelp"));
    connect(close, &QPushButton::clicked, this, [this] { unload(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    set_size_twips(8472, 6180, false);
}

void HelpViewer::on_load() {
    // Read once, when the viewer loads; another help button while it is open
    // only brings it to the front.
    const auto path = context().dir.working_file(context().state.help_file);
    // value_or gives QFile an empty name when the name was refused. The check below tests path
    // first, so that empty name is never opened.
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcMantivo) << "Help viewer: cannot open help file" << context().state.help_file
                             << ":"
                             << (path ? file.errorString()
                                      : QStringLiteral("not a plain file name"));
        ui::MessageBoxes::error(this, QStringLiteral("Error: could not find or open help file."));
        return;
    }
    TextFieldReader reader(file.readAll());
    QString line;
    // Reading stops at the end of the data or at the first field that read_text cannot read, and
    // the lines read up to then stay in the list.
    while (!reader.at_end() && reader.read_text(line)) {
        lsthelp_->addItem(line);
    }
}

}  // namespace mantivo

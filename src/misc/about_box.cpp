/*
 * Builds the fixed about box: an icon tile, a bold title, the version, a description, an etched
 * separator, a disclaimer and an OK button, all laid out on a grid. The icon is loaded from the
 * program's folder and scaled to fit a 32-pixel square inside a 40-pixel grey tile. OK is
 * registered as both the default and the cancel button, and clicking it unloads the box. The box
 * also closes itself on deactivation, like the log viewer.
 */
#include "misc/about_box.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/app_context.h"
#include "ui/pictures.h"
#include "ui/twips.h"

namespace mantivo {

AboutBox::AboutBox(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmAbout")) {
    setWindowTitle(QStringLiteral("About Mantivo"));
    set_border(ui::Border::FixedTool);
    set_close_on_deactivate(true);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFixedSize(ui::scaled_px(40), ui::scaled_px(40));
    picIcon->setAlignment(Qt::AlignCenter);
    // The tile needs autofill, or the label would not paint its palette's grey window colour
    // behind the icon.
    picIcon->setAutoFillBackground(true);
    QPalette grey = picIcon->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    picIcon->setPalette(grey);
    const QPixmap icon = ui::load_picture(context.dir, QStringLiteral("mantivo_car.ico"));
    // An icon that cannot be loaded leaves the grey tile empty, and nothing is reported.
    if (!icon.isNull()) {
        const int side = ui::scaled_px(32);
        picIcon->setPixmap(icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    auto* lblTitle = new QLabel(QStringLiteral("Mantivo"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont title_font = lblTitle->font();
    title_font.setPointSizeF(ui::scaled_points(9.6));
    title_font.setBold(true);
    lblTitle->setFont(title_font);

    auto* lblVersion = new QLabel(QStringLiteral("Version 2.0"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    auto* lblDescription = new QLabel(
        QStringLiteral("A comprehensive, customizable, easy to use,  auto maintenance software "
                       "system. Helps you maintain your vehicle so that you can keep it running "
                       "(almost) forever. For assistance, please send an email to: ") +
            QLatin1String(kSupportAddress),
        this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);

    // An etched separator: a grey line with a white line one pixel below it.
    const auto line = [this](const char* name, const QColor& colour) {
        auto* l = new QFrame(this);
        l->setObjectName(QLatin1String(name));
        // The frame is one pixel high with autofill, so it draws nothing but its background colour
        // as a line.
        l->setFixedHeight(1);
        l->setAutoFillBackground(true);
        QPalette palette = l->palette();
        palette.setColor(QPalette::Window, colour);
        l->setPalette(palette);
        return l;
    };
    auto* separator = new QVBoxLayout;
    // Zero spacing puts the white line directly under the grey one, which gives the etched look.
    separator->setSpacing(0);
    separator->addWidget(line("Line1_1", QColor(0x80, 0x80, 0x80)));
    separator->addWidget(line("Line1_0", QColor(0xFF, 0xFF, 0xFF)));

    auto* lblDisclaimer = new QLabel(
        QStringLiteral("Warning: Not responsible for suitability of this program for its "
                       "intended application ..."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setMinimumWidth(ui::scaled_px(80));
    connect(cmdOK, &QPushButton::clicked, this, [this] { unload(); });
    set_default_button(cmdOK);
    set_cancel_button(cmdOK);

    auto* layout = new QGridLayout(this);
    // The icon spans the title and version rows, column 1 stretches so the text takes the spare
    // width, and the separator spans all three columns.
    layout->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(lblTitle, 0, 1);
    layout->addWidget(lblVersion, 1, 1);
    layout->addWidget(lblDescription, 2, 1);
    layout->addLayout(separator, 3, 0, 1, 3);
    layout->addWidget(lblDisclaimer, 4, 0, 1, 2);
    layout->addWidget(cmdOK, 4, 2, Qt::AlignBottom);
    layout->setColumnStretch(1, 1);
    set_size_twips(5892, 3636);
}

}  // namespace mantivo

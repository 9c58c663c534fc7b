#include "shell/splash.h"

#include <QFrame>
#include <QLabel>

#include "nav/routes.h"
#include "store/app_context.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/pictures.h"
#include "ui/readable_colours.h"
#include "ui/twips.h"

namespace mantivo {
namespace {

// The splash's texts are bold, some of them larger.
QLabel* make_label(QWidget* parent, const char* name, const QString& text, double points,
                   Qt::Alignment align) {
    QLabel* label = ui::make_label(parent, QLatin1String(name), text);
    QFont font = label->font();
    if (points > 0) {
        font.setPointSizeF(ui::scaled_points(points));
    }
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(align);
    return label;
}

// The splash's picture, read from its file when the splash is first painted:
// within the splash's second, not before it starts.
class PictureOnFirstPaint final : public QLabel {
public:
    PictureOnFirstPaint(QWidget* parent, const DataDir& dir, QString name)
        : QLabel(parent), dir_(dir), name_(std::move(name)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!read_) {
            read_ = true;
            const QPixmap picture = ui::load_picture(dir_, name_);
            if (!picture.isNull()) {
                setPixmap(picture);
            }
        }
        QLabel::paintEvent(event);
    }

private:
    const DataDir& dir_;
    const QString name_;
    bool read_ = false;
};

}  // namespace

SplashWindow::SplashWindow(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmMantivoSplash")) {
    // A fixed border without title-bar buttons, kept out of the taskbar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);

    const QColor dark_blue(0, 0, 128);
    auto* name = make_label(frame, "lblswname", QStringLiteral("Mantivo"), 24, Qt::AlignCenter);
    // The second name label lies on the first: the name drawn twice, as one.
    auto* name_shadow = make_label(frame, "Label1", QStringLiteral("Mantivo"), 24, Qt::AlignCenter);
    for (QLabel* l : {name, name_shadow}) {
        ui::set_text_colours(l, dark_blue);
    }

    auto* image = new PictureOnFirstPaint(frame, context.dir, QStringLiteral("mantivo_splash.bmp"));
    image->setObjectName(QStringLiteral("Image1"));
    image->setScaledContents(true);

    auto* platform =
        make_label(frame, "lblPlatform", QStringLiteral("for Windows"), 13.8, Qt::AlignRight);
    auto* version =
        make_label(frame, "lblVersion", QStringLiteral("Version 2.0"), 12, Qt::AlignRight);
    auto* motto =
        make_label(frame, "Label2", QStringLiteral("Keep your car running forever! (almost)"), 0,
                   Qt::AlignCenter);

    // Each control at its own place, as on a form of fixed size: no layout
    // measures the texts before the splash is shown, so its fonts are first
    // loaded when it is painted, within its second.
    frame->setGeometry(ui::twips_rect(60, 60, 7350, 4620));
    name->setGeometry(ui::twips_rect(165, 165, 7020, 930));
    name_shadow->setGeometry(name->geometry());
    image->setGeometry(ui::twips_rect(165, 1185, 5025, 2250));
    platform->setGeometry(ui::twips_rect(5280, 1950, 1905, 315));
    version->setGeometry(ui::twips_rect(5280, 2355, 1905, 285));
    motto->setGeometry(ui::twips_rect(165, 3525, 7020, 930));
    set_size_twips(7476, 4740);
}

void SplashWindow::on_unload() {
    nav::show_selection_screen(forms());
}

}  // namespace mantivo

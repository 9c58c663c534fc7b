#include "status/main_screen.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "fuel/fuel_figures.h"
#include "nav/routes.h"
#include "status/due_computation.h"
#include "status/main_screen_logic.h"
#include "status/service_update_logic.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/ole_date.h"
#include "store/store_files.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/line_list_delegate.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/program.h"
#include "ui/readable_colours.h"
#include "ui/twips.h"
#include "units/unit_captions.h"
#include "units/units_file.h"

namespace mantivo {
namespace {

QFont sized_font(const QFont& base, double points, bool bold, bool italic = false) {
    QFont font = base;
    font.setPointSizeF(ui::scaled_points(points));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// A font family with the platform's own sans serif behind it, for systems
// that do not have the family.
QFont family_font(const QFont& base, const QString& family) {
    QFont font = base;
    font.setFamilies({family, base.family()});
    return font;
}

// A colour value of the program: red, green and blue from the lowest byte up,
// or with the top bit set a system colour named by its low byte.
QColor program_colour(qint32 value, const QPalette& palette) {
    if (value < 0) {
        switch (value & 0xFF) {
            case 5:
                return palette.color(QPalette::Base);  // window background
            case 8:
                return palette.color(QPalette::WindowText);  // window text
            case 13:
                return palette.color(QPalette::Highlight);  // highlight
            case 14:
                return palette.color(QPalette::HighlightedText);  // highlighted text
            case 15:
                return palette.color(QPalette::Button);  // button face
            case 18:
                return palette.color(QPalette::ButtonText);  // button text
            default:
                return palette.color(QPalette::WindowText);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int selected_row(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

}  // namespace

MainScreen::MainScreen(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmMainScreen")) {
    setWindowTitle(QStringLiteral("Mantivo 2.0"));
    set_border(ui::Border::Fixed);
    // The window's own text: bold 7.8-point MS Sans Serif.
    setFont(sized_font(family_font(font(), QStringLiteral("MS Sans Serif")), 7.8, true));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(8);
    layout->addLayout(build_vehicle_column(), 0);
    layout->addLayout(build_service_column(), 1);

    connect(Command1_, &QPushButton::clicked, this, &MainScreen::Command1_Click);
    connect(Command8_, &QPushButton::clicked, this, &MainScreen::Command8_Click);
    connect(Command3_, &QPushButton::clicked, this, &MainScreen::Command3_Click);
    connect(Command4_, &QPushButton::clicked, this, &MainScreen::Command4_Click);
    connect(cmdcosts_, &QPushButton::clicked, this, &MainScreen::cmdcosts_Click);
    connect(cmdimportfuel_, &QPushButton::clicked, this, &MainScreen::cmdimportfuel_Click);
    // A row chosen with the keyboard counts as a click on it.
    connect(lstmi_, &QListWidget::itemSelectionChanged, this, [this] { list_Click(lstmi_); });
    connect(lstdt_, &QListWidget::itemSelectionChanged, this, [this] { list_Click(lstdt_); });

    set_size_twips(kWidthTwips, kHeightTwips);
}

QLayout* MainScreen::build_vehicle_column() {
    // The vehicle, its mileage, the fuel figures and the options.
    lblCarName_ = ui::make_label(this, QStringLiteral("lblCarName"), QString());
    lblCarName_->setFont(sized_font(font(), 12, true));
    auto* last_caption =
        ui::make_label(this, QStringLiteral("Label1"), QStringLiteral("Mileage last updated on:"));
    lbllastdate_ = ui::make_label(this, QStringLiteral("lbllastdate"), QString());
    auto* last_row = new QHBoxLayout;
    last_row->addWidget(last_caption);
    last_row->addWidget(lbllastdate_, 1);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(lblCarName_);
    left->addLayout(last_row);
    left->addWidget(build_mileage_frame());
    left->addWidget(build_fuel_frame());
    // The column has room to spare below the fuel frame: the Costs button
    // takes some of it, so every other control stays where it is.
    cmdcosts_ = ui::make_button(this, QStringLiteral("cmdcosts"), QStringLiteral("&Costs"));
    left->addWidget(cmdcosts_);
    left->addStretch();
    // The Import button at the foot of the same room, above the options: the
    // room's stretch keeps each of the two buttons where it is without the
    // other.
    cmdimportfuel_ = ui::make_button(this, QStringLiteral("cmdimportfuel"),
                                     QStringLiteral("&Import Fill-ups..."));
    left->addWidget(cmdimportfuel_);
    left->addWidget(build_options_frame());
    return left;
}

QWidget* MainScreen::build_mileage_frame() {
    auto* frame = ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Current Mileage"));
    mileage_frame_ = frame;
    lblCurMi_ = ui::make_label(frame, QStringLiteral("lblCurMi"), QString());
    lblCurMi_->setFont(sized_font(font(), 12, true));
    lblCurMi_->setAlignment(Qt::AlignCenter);
    lblCurMi_->setAutoFillBackground(true);
    // Light on dark: the highlighted-text colour on the button-text colour
    // (on a dark palette, where both are light, on black).
    const QPalette& palette = lblCurMi_->palette();
    const ui::TextColours mileage_colours = ui::light_on_dark(
        palette.color(QPalette::HighlightedText), palette.color(QPalette::ButtonText), palette);
    ui::set_text_colours(lblCurMi_, mileage_colours.text, mileage_colours.ground);
    lblCurMi_->setMinimumWidth(ui::scaled_px(96));
    Command1_ = ui::make_button(frame, QStringLiteral("Command1"),
                                QStringLiteral("Update Mileage/Fuel Use"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(lblCurMi_, 0, Qt::AlignHCenter);
    layout->addWidget(Command1_);
    return frame;
}

QWidget* MainScreen::build_fuel_frame() {
    auto* frame =
        ui::make_frame(this, QStringLiteral("Frame2"), QStringLiteral("Fuel / Maintenance Info"));
    const QFont value_font = sized_font(family_font(font(), QStringLiteral("Arial")), 7.8, true);
    const auto value_label = [&](const char* name) {
        QLabel* label = ui::make_label(frame, QLatin1String(name), QStringLiteral("N/A"));
        label->setFont(value_font);
        return label;
    };
    const auto caption = [&](const char* name, const char* text) {
        return ui::make_label(frame, QLatin1String(name), QLatin1String(text));
    };
    lblcurgasmi_ = value_label("lblcurgasmi");
    lblavggasmi_ = value_label("lblavggasmi");
    lbllo_ = value_label("lbllo");
    lblhi_ = value_label("lblhi");
    lblgasstat_ = value_label("lblgasstat");
    lblgasstat_->setAutoFillBackground(true);
    current_caption_ = caption("Label6", "CURRENT MPG:");
    average_caption_ = caption("Label7", "AVERAGE MPG:");
    // The worst figure in red, the best in blue.
    lo_caption_ = caption("Label8", "LOW MPG:");
    ui::set_text_colours(lo_caption_, QColor(255, 0, 0));
    hi_caption_ = caption("Label9", "HI MPG:");
    ui::set_text_colours(hi_caption_, QColor(0, 0, 255));
    QPixmap car = ui::load_picture(context().dir, QStringLiteral("mantivo_car.ico"));
    if (car.isNull()) {
        car = ui::style_picture(style(), QStyle::SP_DriveHDIcon, 32);
    }
    Command8_ =
        ui::make_button(frame, QStringLiteral("Command8"), QStringLiteral("Fuel Log/Reports"));
    Command3_ = ui::make_button(frame, QStringLiteral("Command3"),
                                QStringLiteral("Maintenance Log/Reports"));

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(6);
    figures->setVerticalSpacing(1);
    figures->addWidget(ui::make_picture(frame, QString(), car, 32), 0, 0, 2, 1, Qt::AlignTop);
    figures->addWidget(current_caption_, 0, 1);
    figures->addWidget(lblcurgasmi_, 0, 2);
    figures->addWidget(average_caption_, 1, 1);
    figures->addWidget(lblavggasmi_, 1, 2);
    figures->addWidget(lo_caption_, 2, 1);
    figures->addWidget(lbllo_, 2, 2);
    figures->addWidget(hi_caption_, 3, 1);
    figures->addWidget(lblhi_, 3, 2);
    figures->setColumnStretch(2, 1);
    auto* trend_row = new QHBoxLayout;
    trend_row->addWidget(caption("Label10", "Your gas mileage is currently:"));
    trend_row->addWidget(lblgasstat_);
    trend_row->addStretch();
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(3);
    layout->addLayout(figures);
    layout->addLayout(trend_row);
    layout->addWidget(Command8_);
    layout->addWidget(Command3_);
    return frame;
}

QWidget* MainScreen::build_options_frame() {
    auto* frame = ui::make_frame(this, QStringLiteral("options"), QStringLiteral("Options"));
    Command4_ = ui::make_button(frame, QStringLiteral("Command4"), QStringLiteral("Modify Setup"));
    auto* help = ui::make_button(frame, QStringLiteral("Command9"), QStringLiteral("HELP!"));
    auto* back =
        ui::make_button(frame, QStringLiteral("Command7"), QStringLiteral("Return to Main Menu"));
    back->setFont(sized_font(font(), 9.6, true));
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(4);
    layout->addWidget(Command4_, 0, 0);
    layout->addWidget(help, 0, 1);
    layout->addWidget(back, 1, 0, 1, 2);
    set_default_button(back);
    connect(help, &QPushButton::clicked, this, &MainScreen::Command9_Click);
    connect(back, &QPushButton::clicked, this, &MainScreen::Command7_Click);
    return frame;
}

QLayout* MainScreen::build_service_column() {
    // The service notice and the two due lists.
    auto* title = ui::make_label(this, QStringLiteral("Label2"),
                                 QStringLiteral("Vehicle Service Information"));
    title->setFont(sized_font(font(), 13.8, false, true));
    title->setAlignment(Qt::AlignCenter);

    QPushButton* by_mi = nullptr;
    QPushButton* by_dt = nullptr;
    by_mileage_frame_ = build_due_frame(
        "Frame4", QStringLiteral("Service Due By Mileage"), "lstmi", QColor(192, 0, 0),
        QStringLiteral("To update: double-click item, or select item and press: press:"),
        "btnDueByMi", lstmi_, by_mi);
    QWidget* dt_frame =
        build_due_frame("Frame5", QStringLiteral("Service Due By Date"), "lstdt", QColor(0, 0, 192),
                        QStringLiteral("To update: double-click item, or select item and press:"),
                        "btnDueByDate", lstdt_, by_dt);
    connect(by_mi, &QPushButton::clicked, this, &MainScreen::btnDueByMi_Click);
    connect(by_dt, &QPushButton::clicked, this, &MainScreen::btnDueByDate_Click);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(title);
    right->addWidget(build_notice_frame());
    right->addWidget(by_mileage_frame_, 1);
    right->addWidget(dt_frame, 1);
    return right;
}

QWidget* MainScreen::build_notice_frame() {
    auto* frame = ui::make_frame(this, QStringLiteral("Frame3"), QStringLiteral("Service Notice"));
    imgstatus_ = ui::make_label(frame, QStringLiteral("imgstatus"), QString());
    imgstatus_->setFixedSize(ui::twips_size(732, 708));
    imgstatus_->setScaledContents(true);
    const QFont notice_font = sized_font(font(), 9.6, true);
    lblsvcnotice_ = ui::make_label(frame, QStringLiteral("lblsvcnotice"), QString());
    lblsvcnotice_->setFont(notice_font);
    lbldumi_ = ui::make_label(frame, QStringLiteral("lbldumi"), QString());
    lbldumi_->setFont(notice_font);
    lbldudt_ = ui::make_label(frame, QStringLiteral("lbldudt"), QString());
    lbldudt_->setFont(notice_font);
    auto* counts = new QGridLayout;
    counts->setHorizontalSpacing(6);
    counts->setVerticalSpacing(0);
    counts->addWidget(
        ui::make_label(frame, QStringLiteral("Label3"), QStringLiteral("Due by Mileage:")), 0, 0);
    counts->addWidget(lbldumi_, 0, 1);
    counts->addWidget(
        ui::make_label(frame, QStringLiteral("Label4"), QStringLiteral("Due by Date:")), 1, 0);
    counts->addWidget(lbldudt_, 1, 1);
    counts->setColumnStretch(1, 1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(lblsvcnotice_);
    texts->addLayout(counts);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(imgstatus_, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    return frame;
}

QGroupBox* MainScreen::build_due_frame(const char* frame_name, const QString& caption,
                                       const char* list_name, const QColor& text_colour,
                                       const QString& hint, const char* button_name,
                                       QListWidget*& list, QPushButton*& button) {
    QGroupBox* frame = ui::make_frame(this, QLatin1String(frame_name), caption);
    list = new QListWidget(frame);
    list->setObjectName(QLatin1String(list_name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of the same font: the list lays out one row and
    // takes its size for all, instead of laying out each text.
    list->setUniformItemSizes(true);
    // The rows in the list's colour on white; the list itself (and so its
    // scroll bars) keeps the window's palette.
    list->setItemDelegate(new ui::LineListDelegate(list, text_colour));
    QPalette palette = list->viewport()->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    list->viewport()->setPalette(palette);
    list->viewport()->installEventFilter(this);
    button = ui::make_button(frame, QLatin1String(button_name), QStringLiteral("Update"));
    auto* hint_label = ui::make_label(frame, QString(), hint);
    hint_label->setWordWrap(true);
    const QPixmap arrow = ui::style_picture(style(), QStyle::SP_ArrowRight, 16);
    auto* hint_row = new QHBoxLayout;
    hint_row->setSpacing(4);
    hint_row->addWidget(ui::make_picture(frame, QString(), arrow, 16));
    hint_row->addWidget(hint_label, 1);
    hint_row->addWidget(button);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(3);
    layout->addWidget(list, 1);
    layout->addLayout(hint_row);
    return frame;
}

void MainScreen::on_load() {
    place_window();
    load_vehicle();
    shown_files_ = files_digest(context().dir.data_dir(), shown_file_names());
}

QStringList MainScreen::shown_file_names() const {
    const QString& file = context().state.car_file;
    return {kCarInfoFile,
            file,
            file + QStringLiteral(".gas"),
            file + QStringLiteral(".log"),
            units_file_name(file),
            cost_file_name(file),
            kCurrencyFileName};
}

void MainScreen::on_activate() {
    if (files_digest(context().dir.data_dir(), shown_file_names()) == shown_files_) {
        return;
    }
    qCInfo(lcMantivo) << "Main screen: the vehicle's files changed; it is shown again.";
    // After the activation has been handled: the reload unloads this form.
    ui::FormRegistry& registry = forms();
    QTimer::singleShot(0, &registry, [&registry] { nav::reload_main_screen(registry); });
}

void MainScreen::place_window() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->geometry();
    const QPoint twips =
        main_screen_placement(qRound(ui::px_to_twips(area.width())),
                              qRound(ui::px_to_twips(area.height())), kWidthTwips, kHeightTwips);
    move(area.topLeft() + QPoint(ui::twips_to_px(twips.x()), ui::twips_to_px(twips.y())));
}

bool MainScreen::load_vehicle() {
    SharedState& state = context().state;
    const auto fail = [this] {
        ui::MessageBoxes::error(this, load_failure_message());
        return false;
    };

    sel_row_ = kNoRow;
    // Until the vehicle's units are read, no window shows its figures.
    state.units = VehicleUnits{};
    state.units_known = false;

    int count = 0;
    if (const Result<void> read = read_car_list(state, context().dir, count); !read) {
        qCWarning(lcMantivo) << "Main screen: vehicle list:" << read.error();
        return fail();
    }
    QString name;
    const VehicleLookup lookup = find_current_vehicle(state, count, name);
    if (lookup == VehicleLookup::BadMileage) {
        qCWarning(lcMantivo) << "Main screen: the mileage of" << state.car_name << "is no number";
        return fail();
    }
    if (lookup == VehicleLookup::NotFound) {
        // No vehicle has this description (carinfo.dat changed behind the
        // list). The values left from an earlier vehicle would show and change
        // that vehicle's files under an empty name, so nothing more is loaded
        // and the buttons that work on the vehicle stay off.
        qCWarning(lcMantivo) << "Main screen: no vehicle is described as" << state.car_name;
        for (QPushButton* button :
             {Command1_, Command8_, Command3_, Command4_, cmdcosts_, cmdimportfuel_}) {
            button->setEnabled(false);
        }
        return fail();
    }

    Command3_->setEnabled(state.maint_log_on);
    Command8_->setEnabled(state.gas_log_on);
    cmdimportfuel_->setEnabled(state.gas_log_on);
    lblCarName_->setText(name);
    const Result<VehicleUnits> read_units =
        read_vehicle_units(context().dir, state.car_list[state.car_index]);
    state.units_known = read_units.ok();
    state.units = read_units ? *read_units : VehicleUnits{};
    if (!state.units_known) {
        // Figures in units the vehicle may not keep are never shown: the
        // windows of its figures stay shut until the file is mended.
        qCWarning(lcMantivo) << "Main screen:" << read_units.error();
        for (QPushButton* button : {Command1_, Command8_, Command3_, cmdcosts_, cmdimportfuel_}) {
            button->setEnabled(false);
        }
        ui::MessageBoxes::error(this, units_unknown_message());
        return false;
    }
    show_unit_captions();
    lblCurMi_->setText(six_digit_mileage(state.cur_mi));
    const QDate last_update = ole_to_date(state.last_mi_date);
    lbllastdate_->setText(last_update.isValid() ? short_date(last_update) : QString());

    if (const Result<void> read = read_service_items(state, context().dir, state.car_file); !read) {
        qCWarning(lcMantivo) << "Main screen: service items:" << read.error();
        ui::MessageBoxes::error(this, service_items_read_failure_message());
        ui::end_program();
        return false;
    }

    const DueResult due = run_due_computation(context());
    lstmi_->addItems(due.mi_texts);
    lstdt_->addItems(due.dt_texts);
    lblsvcnotice_->setText(due.notice);
    lbldumi_->setText(due.mi_count_text);
    lbldudt_->setText(due.dt_count_text);
    const QPixmap picture = ui::load_picture(context().dir, due.picture);
    if (picture.isNull()) {
        return fail();
    }
    imgstatus_->setPixmap(picture);

    if (state.gas_log_on) {
        const Result<FuelFigures> figures = compute_fuel_figures(state, context().dir);
        if (!figures) {
            return fail();
        }
        show_fuel_figures(*figures);
    }
    return true;
}

void MainScreen::show_unit_captions() {
    const UnitCaptions captions = unit_captions(context().state.units);
    mileage_frame_->setTitle(captions.current_odometer);
    by_mileage_frame_->setTitle(captions.due_by_odometer);
    current_caption_->setText(captions.current_economy);
    average_caption_->setText(captions.average_economy);
    lo_caption_->setText(captions.worst_economy);
    hi_caption_->setText(captions.best_economy);
}

void MainScreen::show_fuel_figures(const FuelFigures& figures) {
    lblcurgasmi_->setText(figures.current_text);
    lblavggasmi_->setText(figures.average_text);
    lbllo_->setText(figures.low_text);
    lblhi_->setText(figures.high_text);
    lblgasstat_->setText(figures.trend.word);
    // The word in its trend colour; where that does not stand out from the
    // window's ground (white on a light one, black or the button text on a
    // dark one) on a ground of its own, black or white.
    const QPalette& window = palette();
    ui::set_text_colours(lblgasstat_, program_colour(figures.trend.colour, window),
                         window.color(QPalette::Window));
}

void MainScreen::on_unload() {
    // Every close leads back to the vehicle selection screen. Nothing is kept
    // open between events, so there is no file to close here. When that screen
    // is itself closing (it closes the other windows first), it is not opened
    // again behind its own back.
    nav::show_selection_screen(forms());
}

bool MainScreen::eventFilter(QObject* watched, QEvent* event) {
    QListWidget* list = watched == lstmi_->viewport()   ? lstmi_
                        : watched == lstdt_->viewport() ? lstdt_
                                                        : nullptr;
    // A list view draws all its rows again whenever the window is activated
    // or deactivated, for the selection's inactive colours; where the palette
    // has none of its own, nothing it shows would change.
    if (list &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
        list->palette().isEqual(QPalette::Active, QPalette::Inactive) &&
        list->viewport()->palette().isEqual(QPalette::Active, QPalette::Inactive)) {
        return true;
    }
    if (list && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        list_Click(list);
    } else if (list && event->type() == QEvent::MouseButtonDblClick &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        list_DblClick(list);
    }
    return Form::eventFilter(watched, event);
}

void MainScreen::list_Click(QListWidget* list) {
    sel_row_ = selected_row(list);
}

void MainScreen::list_DblClick(QListWidget* list) {
    sel_row_ = selected_row(list);
    open_service_update(list == lstmi_);
}

void MainScreen::btnDueByMi_Click() {
    open_service_update(true);
}

void MainScreen::btnDueByDate_Click() {
    open_service_update(false);
}

void MainScreen::open_service_update(bool by_mileage) {
    const SharedState& state = context().state;
    const int row = sel_row_;
    const int count = by_mileage ? state.mi_row_count : state.dt_row_count;
    // A row beyond the list, or one that names no service item (a damaged
    // item record), is no choice.
    if (row == kNoRow || row < 0 || row >= count ||
        service_update_item(state, row, by_mileage) == 0) {
        ui::MessageBoxes::error(this, no_item_selected_message());
        return;
    }
    nav::open_service_update(forms(), row, by_mileage);
}

void MainScreen::Command1_Click() {
    nav::open_mileage_update(forms());
}

void MainScreen::Command8_Click() {
    nav::open_fuel_log(forms());
}

void MainScreen::Command3_Click() {
    nav::open_maint_log(forms());
}

void MainScreen::cmdcosts_Click() {
    nav::open_costs(forms());
}

void MainScreen::cmdimportfuel_Click() {
    nav::open_import(forms(), context().state.car_index);
}

void MainScreen::Command4_Click() {
    // Phase 1 loads on the items this screen read; this screen closes (which
    // shows the selection screen behind), then phase 1 is shown.
    nav::start_modify_setup(forms(), [this] { unload(); });
}

void MainScreen::Command9_Click() {
    nav::show_help(forms(), QStringLiteral("mnscreen.txt"));
}

void MainScreen::Command7_Click() {
    unload();
}

}  // namespace mantivo

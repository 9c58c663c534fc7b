/*
 * Builds and runs one setup screen from its layout: frames of item rows or of instruction texts, a
 * row of action buttons and, on screen 1, a units button. Each row's check box and boxes are kept
 * in items_ by item number. on_load fills them from the shared service items and records the
 * loaded texts; the checks run as the focus leaves a box and refuse bad entries with a warning;
 * write_srcfile copies the rows back through copy_back_item before an action saves the screen's
 * item range to the vehicle's file. A change of units converts the items in memory and the
 * vehicle's files together, then reloads the screen.
 */
#include "setup/setup_screen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include "nav/routes.h"
#include "setup/units_choice.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/twips.h"
#include "units/units_conversion.h"

namespace mantivo {
namespace {

// A check box whose caption wraps onto a second line when its column is
// narrower than the caption, as the long item captions need.
class CaptionCheckBox final : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

    QSize sizeHint() const override {
        // A wide caption is capped at the indicator plus 240 px, so a long caption wraps instead
        // of widening its column, and the height then follows the wrapped text.
        const int width = qMin(QCheckBox::sizeHint().width(), indicator_width() + 240);
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        // A check box without caption keeps its normal width; a captioned one can shrink to the
        // indicator plus 80 px because its caption wraps.
        const int width =
            text_().isEmpty() ? QCheckBox::sizeHint().width() : indicator_width() + 80;
        return {width, QCheckBox::sizeHint().height()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // The caption is measured in the width left after the indicator, in a very tall area so
        // that word wrap alone sets the height; qMax keeps that width at least 1 in a very narrow
        // column.
        const QRect area(0, 0, qMax(1, width - indicator_width()), 10000);
        const int text = fontMetrics().boundingRect(area, kFlags, text_()).height();
        // Never shorter than a normal single-line check box; 2 px are added to the text's height.
        return qMax(QCheckBox::sizeHint().height(), text + 2);
    }

protected:
    // Any point inside the widget toggles the box, the wrapped caption lines included.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws only the indicator; the caption is drawn afterwards with word wrap,
        // which the style's own caption drawing would not do here.
        option.text.clear();
        option.state &= ~QStyle::State_HasFocus;  // the focus frame goes round the caption
        painter.drawControl(QStyle::CE_CheckBox, option);
        // Without a caption the focus frame is drawn round the indicator instead.
        if (text_().isEmpty()) {
            if (hasFocus()) {
                draw_focus(painter,
                           style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this));
            }
            return;
        }
        const QRect area = rect().adjusted(indicator_width(), 0, 0, 0);
        style()->drawItemText(&painter, area, kFlags, palette(), isEnabled(), text_(),
                              QPalette::WindowText);
        if (hasFocus()) {
            // The focus frame hugs the wrapped text's own bounds, widened by 1 px on each side,
            // rather than the whole caption area.
            draw_focus(painter,
                       fontMetrics().boundingRect(area, kFlags, text_()).adjusted(-1, 0, 1, 0));
        }
    }

private:
    static constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

    QString text_() const { return text(); }

    // The offset of the contents area from the widget's left edge: the indicator plus the style's
    // spacing before the caption.
    int indicator_width() const {
        QStyleOptionButton option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this).left() -
               option.rect.left();
    }

    void draw_focus(QStylePainter& painter, const QRect& around) const {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = around;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
};

// A button whose caption wraps onto several lines when the button is
// narrower than its caption, so that a row of long captions fits the window.
class CaptionButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

    // For example, a caption 200 px wide asks for 100 + 8 + 8 = 116 px, and the height then fits
    // that width.
    QSize sizeHint() const override {
        // About two lines of caption.
        const int width = fontMetrics().horizontalAdvance(text_()) / 2 + 2 * kPadding + 8;
        return {width, heightForWidth(width)};
    }
    // The button can shrink to 50 px; its caption then wraps onto more lines and heightForWidth
    // grows it.
    QSize minimumSizeHint() const override { return {50, QPushButton::sizeHint().height()}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QRect area(0, 0, qMax(1, width - 2 * kPadding), 10000);
        const int text = fontMetrics().boundingRect(area, kFlags, text_()).height();
        // At least the style's normal button height, otherwise the wrapped text plus kPadding
        // above and below.
        return qMax(QPushButton::sizeHint().height(), text + 2 * kPadding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws only the button face; the caption is then drawn wrapped, kPadding in
        // from the left and right edges.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        style()->drawItemText(&painter, rect().adjusted(kPadding, 0, -kPadding, 0), kFlags,
                              palette(), isEnabled(), text_(), QPalette::ButtonText);
    }

private:
    static constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap;
    static constexpr int kPadding = 4;

    QString text_() const { return text(); }
};

// Columns of an item row.
enum Column { kCheck = 0, kDescription, kMonths, kOr, kMiles, kLastDate, kLastMileage, kColumns };

// Object names join the control name and the item number, e.g. "txtmi_inc_3" for item 3's mileage
// interval box.
QLineEdit* item_box(QWidget* parent, const QString& name, int item, int max_length, int width) {
    return ui::make_box(parent, QStringLiteral("%1_%2").arg(name).arg(item), max_length, width);
}

QLabel* header(QWidget* parent, const QString& text, Qt::Alignment align = Qt::AlignCenter) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    // Headings sit at the bottom of the header row, so a heading that wraps onto more lines ends
    // level with single-line ones.
    label->setAlignment(align | Qt::AlignBottom);
    label->setMinimumWidth(30);  // the column decides the width; the text wraps
    return label;
}

}  // namespace

// The layout is looked up twice, for the form name given to Form and for layout_, because the base
// class is built before layout_ is set.
SetupScreen::SetupScreen(AppContext& context, ui::FormRegistry& registry, int screen)
    : Form(context, registry, setup_screen_layout(screen).form_name),
      layout_(setup_screen_layout(screen)) {
    setWindowTitle(layout_.window_caption);
    set_border(layout_.fixed_border ? ui::Border::Fixed : ui::Border::Resizable, true);
    set_holds_vehicle(true);
    QFont compact = font();
    compact.setPointSizeF(ui::scaled_points(8));
    setFont(compact);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setSpacing(2);
    for (const SetupFrameLayout& frame : layout_.frames) {
        // Every frame gets stretch 1, so spare height is shared equally among the frames.
        layout->addWidget(build_frame(this, frame), 1);
    }

    auto* button_row = new QHBoxLayout;
    button_row->setSpacing(4);
    for (const SetupButtonLayout& button : layout_.buttons) {
        auto* b = new CaptionButton(button.caption, this);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        b->setObjectName(button.name);
        if (button.bold) {
            QFont bold = b->font();
            bold.setBold(true);
            b->setFont(bold);
        }
        b->setAutoDefault(false);  // no button of these screens is a default button
        // The lambda holds a reference to the entry in layout_.buttons rather than a copy of it.
        connect(b, &QPushButton::clicked, this, [this, &button] { button_Click(button); });
        // Each button gets room in proportion to its caption, so that the
        // captions wrap to about the same number of lines.
        button_row->addWidget(b, qMax<int>(12, button.caption.size()) + 8);
        buttons_.append(b);
    }
    if (layout_.buttons.size() == 1) {
        button_row->addStretch(60);  // the finish button sits at the left
    }
    layout->addLayout(button_row);

    set_tab_order();
    // The tab order and size are set last, once every frame and button exists.
    set_size_twips(layout_.width_twips, layout_.height_twips, layout_.fixed_border);
}

// A frame shows either instruction texts or item rows: when it has texts its rows are ignored.
// Each row also registers its controls in items_ and binds its boxes' checks to the item number.
QGroupBox* SetupScreen::build_frame(QWidget* parent, const SetupFrameLayout& frame) {
    auto* box = ui::make_frame(parent, QString(), frame.caption);
    if (frame.bold_caption) {
        // Only the caption is bold: the frame's contents keep the plain font.
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
    }
    auto* inside = new QWidget(box);
    QFont plain = font();
    plain.setBold(false);
    inside->setFont(plain);
    auto* frame_layout = new QVBoxLayout(box);
    frame_layout->setContentsMargins(6, 0, 6, 0);
    frame_layout->addWidget(inside);

    if (!frame.texts.isEmpty()) {
        auto* texts = new QVBoxLayout(inside);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(3);
        for (const QString& text : frame.texts) {
            auto* label = new QLabel(text, inside);
            label->setWordWrap(true);
            texts->addWidget(label);
            // Only the last text starting with "Example:" is remembered; show_units rewrites it in
            // the vehicle's unit.
            if (text.startsWith(QLatin1String("Example:"))) {
                example_ = label;  // names the vehicle's distance unit
            }
        }
        return box;
    }

    // The first row alone decides the frame's headings and spare columns, so frame.rows must not
    // be empty when the frame has no texts.
    const bool date_only = row_kind_of(frame.rows.first().item) == ItemRowKind::DateOnly;
    const bool own = row_kind_of(frame.rows.first().item) == ItemRowKind::Own;
    auto* grid = new QGridLayout(inside);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    // Spare width goes to the caption column, or in an own-item frame to the description column,
    // since there the heading spans both.
    grid->setColumnStretch(own ? kDescription : kCheck, 1);
    grid->setColumnMinimumWidth(kMonths, 50);
    grid->setColumnMinimumWidth(kOr, 40);
    grid->setColumnMinimumWidth(kMiles, 64);
    // A date header wider than 150 px gets a 112 px column, otherwise 92 px.
    grid->setColumnMinimumWidth(
        kLastDate, fontMetrics().horizontalAdvance(frame.date_header) > 150 ? 112 : 92);
    grid->setColumnMinimumWidth(kLastMileage, 86);

    grid->addWidget(header(inside, QStringLiteral("SERVICE ITEM"), Qt::AlignLeft), 0, kCheck, 1,
                    own ? 2 : 1);
    grid->addWidget(header(inside, QStringLiteral("Increment (Months)")), 0, kMonths);
    if (layout_.screen == 1) {
        // The units button sits at the right of the "SERVICE ITEM" heading,
        // in the room the wide first column leaves there, so no control of
        // the screen moves for it.
        cmdunits_ =
            ui::make_button(inside, QStringLiteral("cmdunits"), QStringLiteral("&Units..."));
        cmdunits_->setAutoDefault(false);
        cmdunits_->setToolTip(QStringLiteral("The units of this vehicle's figures"));
        grid->addWidget(cmdunits_, 0, kCheck, Qt::AlignRight | Qt::AlignBottom);
        connect(cmdunits_, &QPushButton::clicked, this, &SetupScreen::cmdunits_Click);
    }
    if (!date_only) {
        // Headings are first written for miles and kept in lists, so that show_units can retitle
        // them for the vehicle's unit.
        interval_headings_.append(header(inside, interval_heading(DistanceUnit::Miles)));
        grid->addWidget(interval_headings_.last(), 0, kMiles);
    }
    grid->addWidget(header(inside, frame.date_header), 0, kLastDate);
    if (!date_only) {
        last_mileage_headings_.append(header(inside, last_mileage_heading(DistanceUnit::Miles)));
        grid->addWidget(last_mileage_headings_.last(), 0, kLastMileage);
    } else {
        // Columns without boxes keep their width and spacing, so that the
        // boxes line up with those of a frame above.
        for (int column : {kOr, kMiles, kLastMileage}) {
            grid->addWidget(new QWidget(inside), 0, column);
        }
    }

    // Each row is at least the layout's twip height in pixels; a wrapped caption can make it
    // taller.
    const int row_px = ui::twips_to_px(layout_.row_twips);
    int r = 1;
    for (const SetupRowLayout& row_layout : frame.rows) {
        const int i = row_layout.item;
        ItemControls row;
        row.kind = row_kind_of(i);
        // The miles limit is kept so that show_units can set the box's maximum length again
        // whenever the units change.
        row.interval_limit = row_layout.mileage_interval_limit;
        row.chk1 = new CaptionCheckBox(row_layout.caption, inside);
        row.chk1->setObjectName(QStringLiteral("chk1_%1").arg(i));
        // The height follows the wrapped caption.
        row.chk1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        if (row.kind != ItemRowKind::Own) {
            row.chk1->setMinimumWidth(120);
        }
        grid->addWidget(row.chk1, r, kCheck);
        if (row.kind == ItemRowKind::Own) {
            row.txtadd_own = item_box(inside, QStringLiteral("txtadd_own"), i, 42, 250);
            row.txtadd_own->setMinimumWidth(120);
            row.txtadd_own->setMaximumWidth(QWIDGETSIZE_MAX);
            grid->addWidget(row.txtadd_own, r, kDescription);
        }
        row.txtdate_inc = item_box(inside, QStringLiteral("txtdate_inc"), i, 2, 30);
        grid->addWidget(row.txtdate_inc, r, kMonths, Qt::AlignCenter);
        if (row.kind != ItemRowKind::DateOnly) {
            auto* or_word = new QLabel(frame.or_word, inside);
            or_word->setAlignment(Qt::AlignCenter);
            grid->addWidget(or_word, r, kOr);
            row.txtmi_inc = item_box(inside, QStringLiteral("txtmi_inc"), i,
                                     row_layout.mileage_interval_limit, 58);
            grid->addWidget(row.txtmi_inc, r, kMiles, Qt::AlignCenter);
        }
        row.txtlast_date = item_box(inside, QStringLiteral("txtlast_date"), i, 8, 68);
        grid->addWidget(row.txtlast_date, r, kLastDate, Qt::AlignCenter);
        if (row.kind != ItemRowKind::DateOnly) {
            row.txtlast_mi = item_box(inside, QStringLiteral("txtlast_mi"), i, 6, 58);
            grid->addWidget(row.txtlast_mi, r, kLastMileage, Qt::AlignCenter);
        }
        grid->setRowMinimumHeight(r, row_px);

        // clicked is emitted only by the user, not by setChecked, which is why on_load calls
        // Check_Focus itself.
        connect(row.chk1, &QCheckBox::clicked, this, [this, i] { Check_Focus(i); });
        // Each check is bound to the item number by value, so it finds its row in items_ when it
        // runs.
        set_check(row.txtdate_inc, [this, i] { return txtdate_inc_Validate(i); });
        if (row.txtmi_inc) {
            set_check(row.txtmi_inc, [this, i] { return txtmi_inc_Validate(i); });
        }
        if (row.txtlast_mi) {
            set_check(row.txtlast_mi, [this, i] { return txtlast_mi_Validate(i); });
        }
        set_check(row.txtlast_date, [this, i] { return txtlast_date_Validate(i); });
        // The row is stored only after all its controls exist, since the stored copy holds their
        // pointers.
        items_.emplace(i, row);
        ++r;
    }
    grid->setRowStretch(r, 1);  // room to spare goes below the rows
    return box;
}

void SetupScreen::set_tab_order() {
    // The rows from top to bottom, each from left to right, then the buttons.
    QWidget* previous = nullptr;
    const auto chain = [&previous](QWidget* w) {
        // Null entries, the boxes a row kind lacks or an absent units button, are skipped without
        // breaking the chain.
        if (!w) {
            return;
        }
        if (previous) {
            setTabOrder(previous, w);
        }
        previous = w;
    };
    for (const auto& [item, row] : items_) {
        chain(row.chk1);
        chain(row.txtadd_own);
        chain(row.txtdate_inc);
        chain(row.txtmi_inc);
        chain(row.txtlast_date);
        chain(row.txtlast_mi);
    }
    for (QPushButton* b : buttons_) {
        chain(b);
    }
    // The units button comes after the action buttons in the tab order.
    chain(cmdunits_);
}

void SetupScreen::on_load() {
    // The headings, example, and maximum lengths are set for the vehicle's units before the boxes
    // are filled.
    show_units();
    const SharedState& state = context().state;
    for (auto& [item, row] : items_) {
        const ItemBoxTexts texts = item_box_texts(state.svc_items[item]);
        row.chk1->setChecked(texts.ticked);
        if (row.txtadd_own) {
            row.txtadd_own->setText(texts.description);  // the box keeps what fits
            row.txtadd_own->setCursorPosition(0);
        }
        // Numbers show whole, also when longer than their box takes.
        ui::show_stored_text(row.txtdate_inc, texts.month_interval);
        if (row.txtmi_inc) {
            ui::show_stored_text(row.txtmi_inc, texts.mileage_interval);
        }
        if (row.txtlast_mi) {
            ui::show_stored_text(row.txtlast_mi, texts.last_mileage);
        }
        ui::show_stored_text(row.txtlast_date, texts.last_date);
        // The texts as shown are recorded, so that copy_back_item later rewrites only the boxes
        // the user changed.
        row.loaded = box_texts(row);
        // Enables or disables the row's boxes to match the stored tick.
        Check_Focus(item);
    }
    // While a new vehicle is set up the user passes every phase in order.
    for (qsizetype k = 0; k < buttons_.size(); ++k) {
        // A button marked off for new vehicles is disabled during a new-vehicle setup and enabled
        // otherwise; buttons_ and layout_.buttons share indexes.
        if (layout_.buttons[k].off_for_new_vehicle) {
            buttons_[k]->setEnabled(!state.new_car_setup);
        }
    }
    // items_ must hold at least one row here.
    items_.begin()->second.chk1->setFocus();
}

void SetupScreen::show_units() {
    // Resetting to default units first means a screen with no matching vehicle, or with unreadable
    // units, shows the defaults.
    units_ = VehicleUnits{};
    const SharedState& state = context().state;
    if (const std::optional<CarInfo> car = setup_vehicle(state.car_list, state.car_file)) {
        const Result<VehicleUnits> read_units = read_vehicle_units(context().dir, *car);
        if (read_units) {
            units_ = *read_units;
        } else {
            // The boxes show the figures as stored; only the headings fall
            // back to miles. The units button reports the file again.
            qCWarning(lcMantivo) << "Setup screen: units of" << car->description << ":"
                                 << read_units.error();
        }
    }
    for (QLabel* heading : interval_headings_) {
        heading->setText(interval_heading(units_.distance));
    }
    for (QLabel* heading : last_mileage_headings_) {
        heading->setText(last_mileage_heading(units_.distance));
    }
    if (example_) {
        example_->setText(default_setting_example(units_.distance));
    }
    for (auto& [item, row] : items_) {
        if (row.txtmi_inc) {
            row.txtmi_inc->setMaxLength(
                mileage_interval_limit(row.interval_limit, units_.distance));
        }
    }
    if (cmdunits_) {
        cmdunits_->setToolTip(QStringLiteral("Units: ") + units_summary(units_));
    }
}

void SetupScreen::cmdunits_Click() {
    // The QPointer lets the callback find out whether the screen still exists when the units
    // choice finishes.
    QPointer<SetupScreen> self(this);
    nav::choose_vehicle_units(forms(), {units_, [self](const VehicleUnits& to) {
                                            if (self) {
                                                self->activateWindow();
                                                self->change_units(to);
                                            }
                                        }});
}

void SetupScreen::change_units(const VehicleUnits& to) {
    // Choosing the units already in use asks nothing and changes nothing.
    if (to == units_) {
        return;
    }
    if (!ui::MessageBoxes::ask_yes_no(this, convert_figures_question(units_, to))) {
        return;
    }
    SharedState& state = context().state;
    // The boxes as the user left them, converted with the items in memory;
    // the item file holds only the phases already left, converted from the
    // file itself.
    write_srcfile();
    // The conversion works on a copy, so if any item fails, state.svc_items stays as it was; the
    // copy is stored only after the files have been changed.
    auto items = state.svc_items;
    for (int i = 1; i <= kItemCount; ++i) {
        if (!convert_service_item(items[i], units_.distance, to.distance)) {
            ui::MessageBoxes::warning(
                this, units_not_changed_message(
                          QStringLiteral("a mileage of service item %1 would not fit").arg(i)));
            return;
        }
    }
    // A refusal carries a reason shown to the user as it is; any other failure is logged and
    // reported in general terms.
    const Result<UnitsChanged> result = change_vehicle_units(context().dir, state.car_file, to);
    if (result.refused()) {
        ui::MessageBoxes::warning(this, units_not_changed_message(result.error()));
        return;
    }
    if (!result) {
        qCWarning(lcMantivo) << "Setup screen: changing the units of" << state.car_file
                             << "failed:" << result.error();
        ui::MessageBoxes::error(this, units_not_changed_message(QStringLiteral(
                                          "the vehicle's files could not be read or written")));
        return;
    }
    state.svc_items = items;
    // Every slot naming the vehicle's file gets the converted record, by the same file-name test
    // setup_vehicle uses.
    for (int i = 1; i <= kMaxVehicles; ++i) {
        if (state.car_list[i].file_name == state.car_file) {
            state.car_list[i] = result->car;
        }
    }
    // The new reading is the converted mileage rounded half to even; a figure that to_int32 cannot
    // give becomes 0.
    const qint32 reading =
        to_int32(round_half_even(leading_number(result->car.mileage))).value_or(0);
    state.setup_cur_mi = reading;
    state.cur_mi = reading;
    // Reloading also records new loaded texts for every row, so later copy-backs compare against
    // the converted figures.
    on_load();  // the converted figures, headings and limits
}

// Boxes the row lacks stay empty in both the loaded and current texts, so copy_back_item sees them
// as unchanged.
ItemBoxTexts SetupScreen::box_texts(const ItemControls& row) const {
    ItemBoxTexts texts;
    texts.ticked = row.chk1->isChecked();
    texts.month_interval = row.txtdate_inc->text();
    texts.last_date = row.txtlast_date->text();
    if (row.txtmi_inc) {
        texts.mileage_interval = row.txtmi_inc->text();
    }
    if (row.txtlast_mi) {
        texts.last_mileage = row.txtlast_mi->text();
    }
    if (row.txtadd_own) {
        texts.description = row.txtadd_own->text();
    }
    return texts;
}

void SetupScreen::Check_Focus(int Index) {
    const auto it = items_.find(Index);
    if (it == items_.end()) {
        return;
    }
    const ItemControls& row = it->second;
    // The boxes follow the tick; an unticked row's boxes are disabled but keep their texts, which
    // are still copied back.
    const bool on = row.chk1->isChecked();
    for (QLineEdit* box :
         {row.txtadd_own, row.txtdate_inc, row.txtmi_inc, row.txtlast_date, row.txtlast_mi}) {
        if (box) {
            box->setEnabled(on);
        }
    }
}

// Every row of this screen is copied back, disabled ones included; today is read once, so every
// date is checked against the same day.
void SetupScreen::write_srcfile() {
    SharedState& state = context().state;
    const QDate today = context().clock->today();
    for (const auto& [item, row] : items_) {
        state.svc_items[item] =
            copy_back_item(state.svc_items[item], row.kind, row.loaded, box_texts(row), today);
    }
}

// Shows the warning and returns false, so a check can refuse in a single expression.
bool SetupScreen::refuse(const QString& message) {
    ui::MessageBoxes::warning(this, message);
    return false;
}

bool SetupScreen::txtdate_inc_Validate(int Index) {
    const auto message = check_month_interval(items_.at(Index).txtdate_inc->text());
    return message ? refuse(*message) : true;
}

bool SetupScreen::txtmi_inc_Validate(int Index) {
    const auto message = check_mileage_interval(items_.at(Index).txtmi_inc->text(),
                                                least_mileage_interval(units_.distance));
    return message ? refuse(*message) : true;
}

bool SetupScreen::txtlast_mi_Validate(int Index) {
    const auto message =
        check_last_mileage(items_.at(Index).txtlast_mi->text(), context().state.setup_cur_mi);
    return message ? refuse(*message) : true;
}

bool SetupScreen::txtlast_date_Validate(int Index) {
    QLineEdit* box = items_.at(Index).txtlast_date;
    const LastDateCheck check = check_last_date(box->text(), context().clock->today());
    // The reformatted date goes into the box even when it is refused for being after today.
    if (check.new_text) {
        box->setText(*check.new_text);
    }
    return check.message ? refuse(*check.message) : true;
}

// Only the items first_item to last_item of this screen's layout are written; a failed write is
// logged and reported, and the button's action still goes on.
void SetupScreen::save_range() {
    write_srcfile();
    const SharedState& state = context().state;
    if (const Result<void> saved = write_service_items(state, context().dir, state.car_file,
                                                       layout_.first_item, layout_.last_item);
        !saved) {
        qCWarning(lcMantivo) << "Setup screen: writing items" << layout_.first_item << "to"
                             << layout_.last_item << "failed:" << saved.error();
        ui::MessageBoxes::error(this, service_items_write_failure_message());
    }
}

void SetupScreen::button_Click(const SetupButtonLayout& button) {
    ui::FormRegistry& registry = forms();
    switch (button.action) {
        case SetupAction::Leave: {
            save_range();
            // The next screen is shown before this one is hidden.
            nav::show_setup_screen(registry, button.target_screen);
            hide_form();
            return;
        }
        case SetupAction::Help:
            nav::show_help(registry, layout_.help_file);
            return;
        case SetupAction::SaveAndExit:
            save_range();
            nav::close_setup_screens(registry);  // this screen is closed too
            return;
        case SetupAction::Finish:
            save_range();
            nav::close_setup_screens(registry);
            // Finish also brings back the selection screen once every setup screen has been
            // closed.
            nav::show_selection_screen(registry);
            return;
    }
}

bool SetupScreen::query_unload(ui::CloseReason reason) {
    // A close by the program, or any close once setup_done is set, is allowed; any other close is
    // refused with a warning, so the user must leave through the buttons.
    if (reason == ui::CloseReason::Program || context().state.setup_done) {
        return true;
    }
    ui::MessageBoxes::warning(this, use_the_buttons_message());
    return false;
}

}  // namespace mantivo

#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "costs/money.h"

#include "store/data_dir.h"
#include "store/maint_log_file.h"
#include "store/records.h"
#include "store/shared_state.h"

namespace mantivo {

// What the user did about the item of a due list.
enum class ServiceChoice {
    Performed,    // "Service performed at:" a date and a mileage
    WaitMileage,  // "Wait until due by mileage": the date moves one interval on
    WaitDate,     // "Wait until due by date": the mileage moves one interval on
    Reset,        // "Ignore/Reset to next due date/mileage": both move on
};

// The item of svc_items that the service update works on: the item number of
// the chosen row of the list named by upd_by_mi / upd_by_dt. 0 when sel_row is
// not a row of that list or the row names no item of 1..38 (a damaged record).
int service_update_item(const SharedState& state);
// The same for a row and list not yet handed to the dialog.
int service_update_item(const SharedState& state, int row, bool by_mileage);

// Which of the two waiting choices the dialog offers. From the mileage list
// "Wait until due by mileage" is never offered, and "Wait until due by date"
// not for item 14 and items 24 to 35; from the date list the reverse holds,
// with items 12, 13, 15 and 16 kept from waiting by mileage.
struct WaitChoices {
    bool wait_mileage = false;
    bool wait_date = false;

    bool operator==(const WaitChoices&) const = default;
};
WaitChoices available_wait_choices(bool by_mileage, int item_number);

// The box a check of "Service performed at:" points the user to.
enum class ServiceField { Mileage, Date };

// One check of a performed service, in the order OK runs them: a refusal
// (a message with the error or the warning icon, then OK stops) or a question
// (Yes goes on, No stops). When OK stops, the named box gets the focus with
// its whole text selected.
struct ServiceCheck {
    enum class Kind { ErrorRefusal, WarningRefusal, Question };
    Kind kind = Kind::ErrorRefusal;
    QString text;
    ServiceField field = ServiceField::Mileage;

    bool operator==(const ServiceCheck&) const = default;
};

// The service mileage and date read from the two boxes.
struct PerformedValues {
    qint32 mileage = 0;
    QDate date;
};

// The checks a performed service meets, in order, for the two boxes' texts.
// The list ends at the first refusal, since nothing after it is looked at.
// values receives the mileage and date that pass (when the list holds no
// refusal). The question about a mileage far below the current one asks
// from 1000 miles down, scaled to the vehicle's units by scale_threshold
// (1500 km).
QList<ServiceCheck> performed_checks(const QString& mileage_text, const QString& date_text,
                                     qint32 cur_mi, QDate today, PerformedValues& values,
                                     const VehicleUnits& units = VehicleUnits{});

// The messages and questions of OK.
QString mileage_not_digits_message();
QString mileage_greater_question();
QString mileage_far_less_question();
QString date_ahead_question();
QString date_over_two_months_question();

// The item after the choice: a performed service takes the mileage and date
// given; waiting and resetting move the last date on by the month interval
// and/or the last mileage on by the mileage interval (held to the 32-bit
// range). A last date that is no date stays as it is.
ServiceItem updated_item(const ServiceItem& item, ServiceChoice choice,
                         const PerformedValues& performed = {});

// The maintenance log line of a performed service: its date, mileage and the
// text cut or filled with blanks to 70 characters.
MaintEntry service_log_entry(const PerformedValues& performed, const QString& text);

// Appends the entry to the vehicle's maintenance log as record n + 1, after
// the last record, creating a missing log. A full log (1500 entries) is
// refused with nothing written; a full log or a failed write gives the
// message to show in message.
bool post_service_entry(const DataDir& dir, const QString& car_file, const MaintEntry& entry,
                        QString& message);

// How recording a service ended.
enum class ServiceRecorded {
    Yes,             // log line (when asked for) and item written
    LogRefused,      // the log line could not be posted: nothing was written
    ItemNotWritten,  // the item could not be written: the log line was taken back
    Stale,           // the item changed behind the main screen: nothing was written
};

// Records what the dialog decided: posts log_entry (when given) to the
// vehicle's maintenance log and writes the updated item into svc_items and
// the item file, as one change, whole or absent: the log never holds a
// service the schedule does not show. A log that is full or cannot be written
// gives LogRefused, an item file that cannot be written ItemNotWritten; either
// way nothing was written. Under the writer lock, the item is first checked
// against the file: one that changed since the main screen read it gives
// Stale and nothing is written.
// message is the text to show when the result is not Yes; the detail is logged.
// The service's cost (when given with a log entry) is set on the log entry
// in the same change; when the vehicle's costs cannot be read, the service is
// recorded without its cost, the costs file is left as it is, and
// cost_not_kept receives what to tell the user.
ServiceRecorded record_service(SharedState& state, const DataDir& dir, int item,
                               const ServiceItem& updated, const MaintEntry* log_entry,
                               QString& message, std::optional<Money> cost = std::nullopt,
                               QString* cost_not_kept = nullptr);

// Why the cost box is off for a vehicle without a maintenance log.
QString no_maint_log_cost_tip();

// Our own message for a maintenance log that could not be written.
QString maintenance_log_write_failure_message();

}  // namespace mantivo

#pragma once

#include <QDate>
#include <QString>

#include "store/data_dir.h"
#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo {

// The three entries of the profile screen are checked when the focus leaves
// their boxes and again when Continue is pressed.
bool is_valid_vehicle_year(const QString& text);         // 1900 to 2050
bool is_valid_vehicle_description(const QString& text);  // 4 characters or more

QString vehicle_year_message();
QString vehicle_description_message();
QString vehicle_mileage_message();
QString zero_mileage_question();
QString file_name_taken_message();
QString vehicle_files_failure_message();

// The base name of a new vehicle's files: the first four characters of the
// description followed by its last four (overlapping for 4 to 7 characters).
// Characters that cannot stand in a file name, or that the data files'
// code page cannot hold, become "_", and so does a leading dot, so that the
// name always names a plain file inside the data directory.
QString base_file_name(const QString& description);

// What the user entered on the profile screen.
struct NewVehicleEntry {
    QString year;
    QString description;
    QString mileage;
    bool gas_log = true;
    bool maint_log = true;
};

struct CreateVehicleResult {
    enum class Outcome {
        Created,
        NameTaken,       // the base name is in use; nothing was written
        Full,            // carinfo.dat already holds 50 vehicles; nothing was written
        ListUnreadable,  // carinfo.dat cannot be read; nothing was written
        WriteFailed,     // a file could not be written; what was written is undone
    };
    Outcome outcome = Outcome::Created;
    QString file_name;  // the base name that was used or refused
    QString error;      // why a file failed, for the developer
};

// Continue's file work and hand-over: derives the base name, refuses a name
// already in use (its item file, fuel log or maintenance log exists, or a
// vehicle of carinfo.dat names it) and a 51st vehicle, appends the CarInfo
// record, starts the fuel and maintenance logs that were chosen, writes its
// units file (none for miles and US gallons), all in one change, and then
// sets the new vehicle's part of the shared state: car_list, car_year,
// car_file, setup_cur_mi, the first log entries, new_car_setup, and
// svc_items with the default schedule in its units and its first
// estimates. The entries
// must have passed their checks. On any refusal or failure no file is left
// changed and nothing of the shared state but car_list (re-read) changes.
// units: what its figures are typed and kept in.
CreateVehicleResult create_vehicle(SharedState& state, const DataDir& dir,
                                   const NewVehicleEntry& entry, QDate today,
                                   const VehicleUnits& units = {});

}  // namespace mantivo

#pragma once

#include <QDate>
#include <QString>
#include <QTextStream>
#include <memory>

#include "store/data_dir.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "store/writer_lock.h"

namespace mantivo::cli {

// What a command does with the data folder.
enum class Access {
    Read,   // status, remind, export, import-fuel --dry-run: reads, changes nothing
    Write,  // import-fuel
};

// A command's run on the data folder: where its reports and errors go, the
// date taken as today, and, once open(), the writer lock, the store and the
// vehicle list.
class Session {
public:
    Session(QTextStream& out_stream, QTextStream& err_stream, QDate today_date,
            const QString& working_folder);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the data folder for the command: the writer lock first, then the
    // store (a change a stopped writer left is finished or dropped), and only
    // then the thresholds and the vehicle list, as start-up and the selection
    // screen read them. A missing carinfo.dat means no vehicles; one that is
    // there but cannot be read, or a data folder that cannot be read, is an
    // error. with_thresholds: the command's answer depends on settings.dat,
    // so one that cannot be read is an error too (its content the windows'
    // way: a damaged one gives the default thresholds, with a warning).
    // Warnings go to err at once; a failure's words are for the user.
    Result<void> open(Access access, bool with_thresholds);

    // Lets go of the data folder once the command has read and written all
    // it needs there (a writing command closes the store first). A command
    // tells its results after this, so that a slow reader of its output (a
    // pager, a full pipe) keeps no window or other command waiting. Also
    // done when the session ends.
    void let_go();

    // The listed vehicle a command names (see choose_vehicle), taken as the
    // current vehicle: its car_list position.
    Result<int> take_named_vehicle(const QString& name);
    // The vehicle named first (taken as take_named_vehicle takes it) or, with
    // no name, every vehicle the selection screen lists: their positions.
    Result<QList<int>> named_or_listed_vehicles(const QStringList& names);

    QTextStream& out;
    QTextStream& err;
    const QDate today;
    const QString folder;  // the working folder, which holds MNVDATA
    std::unique_ptr<SharedState> state = std::make_unique<SharedState>();
    std::unique_ptr<DataDir> dir;
    // Held while the command reads and writes the data folder, so that no
    // window or other command changes the files between its reads; none
    // where the folder cannot be locked (a read-only folder, where nobody can
    // change them either).
    std::unique_ptr<WriterLock> lock;
    QString lock_unavailable;  // why, when there is no lock
    int count = 0;             // vehicles in car_list

private:
    bool writes_ = false;  // a writing command closes the store as it ends
};

}  // namespace mantivo::cli

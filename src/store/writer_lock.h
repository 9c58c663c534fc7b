#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <functional>

#include "store/data_dir.h"
#include "store/result.h"

namespace mantivo {

// One writer at a time on a data folder: every change of the store, by the
// windows or by a command, holds the system's lock on the file .mantivo-lock
// in MNVDATA for its whole duration (read, check, write), and a command
// holds it for its run. The lock goes with its process however that ends, so
// a killed writer never leaves the folder locked; the file is removed when
// the lock is let go. Within one process the lock
// may be taken again by a caller further down (the depth is counted); it is
// let go when the outermost holder lets go.
class WriterLock {
public:
    explicit WriterLock(const DataDir& dir);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Waits up to wait_ms() for the lock. Fails when another live process
    // held it for the whole wait (a busy failure: busy_message(), in words for
    // the user) or when it cannot be had (a missing folder, a full disk...: a
    // reason for the log). A reader passes create = false: where no lock file
    // was ever made, no writer has run, and the reader leaves the folder as it
    // found it.
    Result<void> acquire(bool create = true);
    bool held() const { return held_; }
    // How many changes left unfinished by a stopped writer were made when
    // this process took the lock (see journal::catch_up).
    int finished_changes() const;
    void release();

    // How long a second writer waits before it gives up: 5 seconds, unless
    // MANTIVO_LOCK_WAIT_MS says otherwise (tests).
    static int wait_ms();

    // What a writer that found the folder busy tells the user.
    static QString busy_message();

    // How a writer waits while another process holds the lock: try_again
    // tries once more and tells whether the trying is over (the lock taken,
    // or a failure that waiting does not mend); the wait returns whether it
    // is, false when the deadline passed or the user gave up. The default
    // sleeps on the calling thread between tries, as a command may; the
    // windows put in a wait that keeps their event loop running
    // (ui/lock_wait.h). set_wait({}) puts the default back.
    using Wait =
        std::function<bool(const std::function<bool()>& try_again, const QDeadlineTimer& deadline)>;
    static void set_wait(Wait wait);
    static bool sleep_between_tries(const std::function<bool()>& try_again,
                                    const QDeadlineTimer& deadline);

private:
    QString folder_;
    bool held_ = false;
};

}  // namespace mantivo

/*
 * Runs a nested event loop that calls try_again from a timer until it succeeds, the deadline
 * passes or the user cancels, and returns whether it succeeded. For the whole wait, an
 * application-wide event filter holds back input to every window but the waiting dialog; a
 * single-shot timer creates that dialog only if the wait is still running after its delay. Without
 * a QApplication, or off its thread, the wait goes to WriterLock's sleeping retry instead.
 */
#include "ui/lock_wait.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "store/writer_lock.h"

namespace mantivo::ui {
namespace {

// How long a wait goes unseen before the dialog shows: a save that waits
// for another's few milliseconds shows nothing.
constexpr int kShowAfterMs = 300;
// How often try_again is called while the loop runs.
constexpr int kTryEveryMs = 10;

// Holds back the user's input to every window but the waiting dialog.
class InputHold : public QObject {
public:
    // The dialog pointer is held by reference, so the filter sees the dialog once the delayed
    // timer creates it; until then every listed event is held back.
    explicit InputHold(QPointer<QProgressDialog>& dialog) : dialog_(dialog) {
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            // Close is held too, so no window can be closed in the middle of the wait.
            case QEvent::Close:
                return !belongs_to_dialog(watched);
            default:
                return false;
        }
    }

private:
    // Input reaches a widget through its native window first.
    bool belongs_to_dialog(QObject* watched) const {
        if (!dialog_) {
            return false;
        }
        if (const auto* widget = qobject_cast<const QWidget*>(watched)) {
            return widget == dialog_ || dialog_->isAncestorOf(widget);
        }
        // A target that is not a widget is matched against the dialog's native window.
        return watched == static_cast<QObject*>(dialog_->windowHandle());
    }

    QPointer<QProgressDialog>& dialog_;
};

}  // namespace

QString lock_wait_text() {
    return QStringLiteral(
        "Another Mantivo window or command is saving to this data folder. Waiting for it to "
        "finish...");
}

bool wait_in_event_loop(const std::function<bool()>& try_again, const QDeadlineTimer& deadline) {
    // Only the windows' own thread has an event loop to keep running.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return WriterLock::sleep_between_tries(try_again, deadline);
    }
    QEventLoop loop;
    // done stays false when the loop ends by deadline or by Cancel.
    bool done = false;
    QPointer<QProgressDialog> dialog;
    const InputHold hold(dialog);

    QTimer tries;
    tries.setInterval(kTryEveryMs);
    QObject::connect(&tries, &QTimer::timeout, &loop, [&] {
        if (try_again()) {
            done = true;
            loop.quit();
        } else if (deadline.hasExpired()) {
            loop.quit();
        }
    });
    // The loop is this timer's context, so if the wait ends first, the pending timer dies with the
    // loop and no dialog is ever made.
    QTimer::singleShot(kShowAfterMs, &loop, [&] {
        dialog = new QProgressDialog(lock_wait_text(), QStringLiteral("Cancel"), 0, 0,
                                     QApplication::activeWindow());
        dialog->setObjectName(QLatin1String(kLockWaitName));
        dialog->setWindowTitle(QStringLiteral("Mantivo"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        QObject::connect(dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        dialog->show();
    });
    tries.start();
    loop.exec();
    tries.stop();
    // When the dialog never appeared, the pointer is null and the delete does nothing.
    delete dialog;
    return done;
}

}  // namespace mantivo::ui

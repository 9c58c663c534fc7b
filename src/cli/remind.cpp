#include "cli/remind.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>

namespace mantivo::cli {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key of the action that opens the window; the service shows its caption.
const QString kOpenKey = QStringLiteral("open");
// The urgency levels of the notification's "urgency" hint.
constexpr uchar kNormalUrgency = 1;
constexpr uchar kCriticalUrgency = 2;
// A service that does not answer a call within this time counts as none.
constexpr int kCallTimeoutMs = 10000;

// How urgent a class is: the lower, the more.
int urgency(DueClass due_class) {
    switch (due_class) {
        case DueClass::Overdue:
            return 0;
        case DueClass::Due:
            return 1;
        case DueClass::DueSoon:
            return 2;
        case DueClass::NotDue:
            break;
    }
    return 3;
}

// What of the vehicle needs attention: each item once, with its most urgent
// class, in the order of the lists (by mileage first, then by date), grouped
// by class; no groups when nothing does.
VehicleReminder vehicle_reminder(const VehicleStatus& vehicle) {
    QList<int> order;
    QMap<int, StatusRow> worst;
    for (const QList<StatusRow>* rows : {&vehicle.by_mileage, &vehicle.by_date}) {
        for (const StatusRow& row : *rows) {
            const auto found = worst.find(row.item);
            if (found == worst.end()) {
                order.append(row.item);
                worst.insert(row.item, row);
            } else if (urgency(row.due_class) < urgency(found->due_class)) {
                found->due_class = row.due_class;
            }
        }
    }
    VehicleReminder reminder{vehicle.line, {}};
    for (DueClass due_class : {DueClass::Overdue, DueClass::Due, DueClass::DueSoon}) {
        QStringList items;
        for (int item : order) {
            if (worst[item].due_class == due_class) {
                items.append(worst[item].description);
            }
        }
        if (!items.isEmpty()) {
            reminder.groups.append({due_class, items});
        }
    }
    return reminder;
}

// Receives the service's signals about the notification shown; they may come
// before the id of the notification is known, so every one is kept.
class NotificationEvents : public QObject {
    Q_OBJECT

public:
    QList<QPair<uint, QString>> actions;
    QList<uint> closed;

signals:
    void arrived();

public slots:
    void on_action(uint id, const QString& key) {
        actions.append({id, key});
        emit arrived();
    }
    void on_closed(uint id, uint /*reason*/) {
        closed.append(id);
        emit arrived();
    }
};

// What the service offers; an empty list with why set when there is none.
bool capabilities(QDBusConnection& bus, QStringList& offered, QString& why) {
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    const QDBusReply<QStringList> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        why = QStringLiteral("no desktop notification service: %1").arg(reply.error().message());
        return false;
    }
    offered = reply.value();
    return true;
}

// Starts the window on the working folder, as a program of its own that
// outlives this command.
void open_window(const QString& program, const QString& working_folder) {
    QProcess window;
    window.setProgram(program);
    // One argument with the folder in it: whatever the folder is called, it
    // is never read as an option of its own.
    window.setArguments({QStringLiteral("--data-dir=") + working_folder});
    window.setWorkingDirectory(working_folder);
    // Not this command's output: cron reads that until every writer is gone,
    // and would wait for the window to close.
    window.setStandardInputFile(QProcess::nullDevice());
    window.setStandardOutputFile(QProcess::nullDevice());
    window.setStandardErrorFile(QProcess::nullDevice());
    window.startDetached();
}

}  // namespace

QString VehicleReminder::line(qsizetype max_chars) const {
    qsizetype left = 0;  // the items not named yet
    for (const auto& [due_class, items] : groups) {
        left += items.size();
    }
    const auto more = [](qsizetype count) { return QStringLiteral(" and %1 more").arg(count); };
    QString line = vehicle;
    bool first = true;
    QString separator = QStringLiteral(": ");
    for (const auto& [due_class, items] : groups) {
        QString group = separator + class_word(due_class).toLower() + QStringLiteral(": ");
        for (const QString& item : items) {
            const QString named = group + item;
            // Room for the item and for the count of those after it.
            const qsizetype needed =
                line.size() + named.size() + (left > 1 ? more(left - 1).size() : 0);
            if (!first && max_chars > 0 && needed > max_chars) {
                return line + more(left);
            }
            line += named;
            first = false;
            --left;
            group = QStringLiteral(", ");
        }
        separator = QStringLiteral("; ");
    }
    return line;
}

bool Reminder::overdue() const {
    return !vehicles.isEmpty() && vehicles.first().most_urgent() == DueClass::Overdue;
}

QString Reminder::body() const {
    QStringList lines;
    const bool all_fit = vehicles.size() <= kBodyLines;
    const qsizetype shown = all_fit ? vehicles.size() : kBodyLines - 1;
    for (qsizetype k = 0; k < shown; ++k) {
        lines.append(vehicles[k].line(kLineChars));
    }
    if (!all_fit) {
        lines.append(QStringLiteral("and %1 more vehicles").arg(vehicles.size() - shown));
    }
    return lines.join(QLatin1Char('\n'));
}

QString Reminder::text() const {
    QString text = summary + QLatin1Char('\n');
    for (const VehicleReminder& vehicle : vehicles) {
        text += vehicle.line() + QLatin1Char('\n');
    }
    return text;
}

Reminder reminder_for(const QList<VehicleStatus>& vehicles) {
    Reminder reminder;
    for (const VehicleStatus& vehicle : vehicles) {
        VehicleReminder needs = vehicle_reminder(vehicle);
        if (!needs.groups.isEmpty()) {
            reminder.vehicles.append(std::move(needs));
        }
    }
    // The most urgent first, the others in the order of the selection screen.
    std::stable_sort(reminder.vehicles.begin(), reminder.vehicles.end(),
                     [](const VehicleReminder& a, const VehicleReminder& b) {
                         return urgency(a.most_urgent()) < urgency(b.most_urgent());
                     });
    if (reminder.vehicles.size() == 1) {
        reminder.summary = QStringLiteral("1 vehicle needs service");
    } else if (reminder.vehicles.size() > 1) {
        reminder.summary = QStringLiteral("%1 vehicles need service").arg(reminder.vehicles.size());
    }
    return reminder;
}

bool notify_desktop(const Reminder& reminder, const QString& program, const QString& working_folder,
                    int wait_ms, QString& why) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        why = QStringLiteral("no session bus: %1").arg(bus.lastError().message());
        return false;
    }
    QStringList offered;
    if (!capabilities(bus, offered, why)) {
        return false;
    }
    const bool with_action = offered.contains(QStringLiteral("actions"));
    // A service that reads markup would take "<" or "&" in a vehicle's name
    // for markup; one that does not shows the text as it stands.
    const QString body = offered.contains(QStringLiteral("body-markup"))
                             ? reminder.body().toHtmlEscaped()
                             : reminder.body();

    NotificationEvents events;
    if (with_action) {
        // Listening before the notification exists, so no answer is missed.
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), &events,
                    SLOT(on_action(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), &events,
                    SLOT(on_closed(uint, uint)));
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kReminderIcon));
    // Critical when something is overdue: the daemon keeps it on screen
    // until it is dismissed.
    hints.insert(QStringLiteral("urgency"),
                 QVariant::fromValue(reminder.overdue() ? kCriticalUrgency : kNormalUrgency));
    call << QStringLiteral("Mantivo") << uint(0) << QString::fromLatin1(kReminderIcon)
         << reminder.summary << body
         << (with_action ? QStringList{kOpenKey, QString::fromLatin1(kOpenAction)} : QStringList{})
         << hints << int(-1);  // the service's own display time
    const QDBusReply<uint> id = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!id.isValid()) {
        why = QStringLiteral("the desktop notification service refused the reminder: %1")
                  .arg(id.error().message());
        return false;
    }
    if (!with_action || wait_ms <= 0) {
        return true;
    }

    // Wait for the action, the notification's close, or the end of the wait,
    // whichever comes first.
    QEventLoop loop;
    bool open = false;
    const auto settled = [&] {
        for (const auto& [action_id, key] : events.actions) {
            if (action_id == id.value() && key == kOpenKey) {
                open = true;
                return true;
            }
        }
        return events.closed.contains(id.value());
    };
    QObject::connect(&events, &NotificationEvents::arrived, &loop, [&] {
        if (settled()) {
            loop.quit();
        }
    });
    QTimer::singleShot(wait_ms, &loop, &QEventLoop::quit);
    if (!settled()) {
        loop.exec();
    }
    if (open) {
        open_window(program, working_folder);
    }
    return true;
}

}  // namespace mantivo::cli

#include "remind.moc"

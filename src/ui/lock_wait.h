#pragma once

#include <QDeadlineTimer>
#include <functional>

namespace mantivo::ui {

// While another Mantivo window or command holds the data folder's writer
// lock, a window's save waits without stopping its event loop: the lock is
// tried every 10 ms from a timer, the windows keep painting, and after a
// moment a small dialog says that the save waits, with a Cancel button that
// gives the wait up (the save then fails as busy, and nothing is saved).
// Until the wait ends, clicks and keys meant for the windows are held back,
// so that nothing else starts in the middle of the save.
//
// The window layer puts this wait in place for the writer lock as it is
// made (FormRegistry) and takes it out again when it goes.
bool wait_in_event_loop(const std::function<bool()>& try_again, const QDeadlineTimer& deadline);

// The waiting dialog's object name and text.
inline constexpr const char* kLockWaitName = "frmlockwait";
QString lock_wait_text();

}  // namespace mantivo::ui

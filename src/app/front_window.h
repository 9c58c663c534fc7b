#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace mantivo::ui {
class FormRegistry;
}

namespace mantivo {

// Brings the program's window to the front when a second start on its data
// folder asks (see SingleInstance). The window is the one the user had last:
// a message box or dialog that holds the program first, else the window that
// was active last, else the most recently opened window still on screen.
class FrontWindow final : public QObject {
    Q_OBJECT

public:
    explicit FrontWindow(const ui::FormRegistry& forms, QObject* parent = nullptr);

    // The window raise() would bring to the front; nullptr when no window of
    // the program is on screen.
    QWidget* front() const;
    // Shows it again when it is minimised, raises and activates it, and logs
    // which it was. False when there is none.
    bool raise();

private:
    void remember(QWindow* window);

    const ui::FormRegistry& forms_;
    QPointer<QWindow> last_active_;
};

}  // namespace mantivo

#pragma once

// A stand-in for systemctl, so that no test reaches the real user manager: a
// small shell script in a temporary folder that records the arguments of
// every call and answers as a user manager would. The timer's state and the
// manager's mood are files beside it, so a test can set them.

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace mantivo::test {

class SystemctlStandIn {
public:
    SystemctlStandIn() {
        QVERIFY(dir_.isValid());
        QFile script(command());
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(
            QStringLiteral("#!/bin/sh\n"
                           "d='%1'\n"
                           "echo \"$*\" >> \"$d/calls\"\n"
                           "if [ -f \"$d/slow\" ]; then sleep \"$(cat \"$d/slow\")\"; fi\n"
                           "if [ -f \"$d/missing\" ]; then\n"
                           "  echo 'Failed to connect to bus: No medium found' >&2; exit 1\n"
                           "fi\n"
                           "case \"$2\" in\n"
                           "  is-active)\n"
                           "    if [ -f \"$d/active\" ]; then echo active; exit 0; fi\n"
                           "    echo inactive; exit 3 ;;\n"
                           "  enable)\n"
                           "    if [ -f \"$d/refuse\" ]; then\n"
                           "      echo 'Failed to enable unit: Access denied' >&2; exit 1\n"
                           "    fi\n"
                           "    touch \"$d/active\" ;;\n"
                           "  disable) rm -f \"$d/active\" ;;\n"
                           "esac\n"
                           "exit 0\n")
                .arg(dir_.path())
                .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString command() const { return dir_.filePath(QStringLiteral("systemctl")); }

    // The arguments of each call so far, one line per call.
    QStringList calls() const {
        QFile file(dir_.filePath(QStringLiteral("calls")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void forget_calls() const { QFile::remove(dir_.filePath(QStringLiteral("calls"))); }

    bool active() const { return QFile::exists(dir_.filePath(QStringLiteral("active"))); }
    void set_active(bool on) const { mark(QStringLiteral("active"), on); }
    // No user manager runs: every call fails as systemctl then does.
    void set_missing(bool on) const { mark(QStringLiteral("missing"), on); }
    // The manager refuses to enable a unit.
    void set_refusing(bool on) const { mark(QStringLiteral("refuse"), on); }
    // Every call takes this long before it answers (0: answers at once).
    void set_slow(double seconds) const {
        QFile file(dir_.filePath(QStringLiteral("slow")));
        if (seconds <= 0) {
            file.remove();
            return;
        }
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(seconds));
    }

private:
    void mark(const QString& name, bool on) const {
        QFile file(dir_.filePath(name));
        if (on) {
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            file.remove();
        }
    }

    QTemporaryDir dir_;
};

}  // namespace mantivo::test

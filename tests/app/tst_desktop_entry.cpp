// The program names its menu entry, so that desktops match its windows to the
// entry and its icon: the name is the installed entry's, and that entry
// names the icon of the same name.
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

#include "app/desktop_entry.h"

class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void the_windows_belong_to_the_menu_entry() {
        QCOMPARE(QGuiApplication::desktopFileName(), QString());
        mantivo::name_desktop_entry();
        const QString name = QGuiApplication::desktopFileName();
        QCOMPARE(name, QStringLiteral("org.mantivo.Mantivo"));

        QFile entry(QStringLiteral(MANTIVO_SOURCE_DIR "/packaging/") + name +
                    QStringLiteral(".desktop"));
        QVERIFY2(entry.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(entry.fileName()));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
        QVERIFY(lines.contains(QStringLiteral("Icon=") + name));
        QVERIFY(QFile::exists(QStringLiteral(MANTIVO_SOURCE_DIR "/packaging/") + name +
                              QStringLiteral(".svg")));
    }
};

QTEST_MAIN(TestDesktopEntry)
#include "tst_desktop_entry.moc"

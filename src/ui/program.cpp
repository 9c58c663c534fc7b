#include "ui/program.h"

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>

#include "ui/banded_style.h"
#include "ui/user_settings.h"

namespace mantivo::ui {
namespace {
std::function<void()> g_end_hook;
std::function<void()> g_before_end;
}  // namespace

void end_program() {
    if (g_end_hook) {
        g_end_hook();
        return;
    }
    // Data files are closed after every event, so nothing is lost; the
    // store and the settings store are written out before the process goes.
    if (g_before_end) {
        g_before_end();
    }
    UserSettings::sync();
    std::fflush(nullptr);
    std::_Exit(0);
}

void set_before_end(std::function<void()> work) {
    g_before_end = std::move(work);
}

void set_end_program_hook(std::function<void()> hook) {
    g_end_hook = std::move(hook);
}

void use_quick_text_layout() {
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(font);
}

void use_program_style() {
    QApplication::setStyle(new BandedStyle);
}

}  // namespace mantivo::ui

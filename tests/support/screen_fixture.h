#pragma once

#include <QDate>
#include <memory>

#include "gui_support.h"
#include "temp_workdir.h"
#include "ui/form_registry.h"

namespace mantivo::test {

// What every screen test sets up afresh: a temporary working folder with its
// MNVDATA, a context with a fixed clock, a form registry, the message-box
// answerer and the end-of-program recorder.
struct ScreenFixture {
    std::unique_ptr<TempWorkDir> work;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<ui::FormRegistry> registry;
    std::unique_ptr<ScriptedAnswerer> answerer;
    std::unique_ptr<EndProgramRecorder> ending;

    void start(QDate today = QDate(2024, 6, 15));
    // Closes everything; returns what the answerer found wrong (empty when fine).
    QString finish();

    SharedState& state() const { return context->state; }
};

}  // namespace mantivo::test

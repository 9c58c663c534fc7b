/*
 * Builds the screen tests' world in dependency order: the folder, then the context on it, then the
 * registry on the context.
 */
#include "screen_fixture.h"

#include "app/screens.h"

namespace mantivo::test {

void ScreenFixture::start(QDate today) {
    work = std::make_unique<TempWorkDir>();
    context = work->make_context(today);
    registry = std::make_unique<ui::FormRegistry>(*context);
    register_screens(*registry);
    answerer = std::make_unique<ScriptedAnswerer>();
    ending = std::make_unique<EndProgramRecorder>();
}

QString ScreenFixture::finish() {
    // Problems are read before the answerer is destroyed, and the registry goes before the context
    // it was built on.
    const QString problems = answerer ? answerer->problems() : QString();
    answerer.reset();
    registry.reset();
    context.reset();
    ending.reset();
    work.reset();
    return problems;
}

}  // namespace mantivo::test

// The box-check filter belongs to its application: when one application ends
// and another starts in the same process, the second gets a filter of its own.
#include <QApplication>
#include <cstdio>

#include "temp_workdir.h"
#include "ui/check_filter.h"
#include "ui/form_registry.h"

namespace {

// One application's life: true when its registry put a filter in place.
bool filter_installed(int argc, char** argv) {
    QApplication app(argc, argv);
    mantivo::test::TempWorkDir work;
    auto context = work.make_context();
    mantivo::ui::FormRegistry forms(*context);
    return app.findChild<mantivo::ui::CheckFilter*>() != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    for (int round = 1; round <= 2; ++round) {
        if (!filter_installed(argc, argv)) {
            std::fprintf(stderr, "FAIL: application %d has no box-check filter\n", round);
            std::puts("0 passed, 1 failed");
            return 1;
        }
    }
    std::puts("1 passed, 0 failed");
    return 0;
}

#pragma once

#include <memory>

#include "store/clock.h"
#include "store/data_dir.h"
#include "store/shared_state.h"

namespace mantivo {

// What every screen is given: the shared state, the data directory, the clock
// and the random source. The program makes one with the system clock; tests
// make a fresh one per test with a fixed clock and a temporary directory.
struct AppContext {
    AppContext(QString working_dir, std::unique_ptr<Clock> clock_impl,
               std::unique_ptr<RandomSource> random_impl)
        : dir(std::move(working_dir)),
          clock(std::move(clock_impl)),
          random(std::move(random_impl)) {}

    SharedState state;
    DataDir dir;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<RandomSource> random;
};

}  // namespace mantivo

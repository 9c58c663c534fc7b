#pragma once

// The first text a Qt program draws waits for the system's font configuration
// to be loaded: on Linux, fontconfig reads and parses its configuration files
// and font caches, which takes longer than the rest of Qt's start. Started
// at the top of main, FontConfigWarmup has that done on a second thread while
// the main thread loads Qt and opens the display connection, so the splash's
// first text finds it ready. Where fontconfig is not used it does nothing.
#include <thread>

namespace mantivo {

class FontConfigWarmup {
public:
    FontConfigWarmup();
    ~FontConfigWarmup();
    FontConfigWarmup(const FontConfigWarmup&) = delete;
    FontConfigWarmup& operator=(const FontConfigWarmup&) = delete;

private:
    std::thread thread_;
};

}  // namespace mantivo

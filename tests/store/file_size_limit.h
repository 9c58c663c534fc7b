#pragma once

#include <sys/resource.h>

#include <csignal>

namespace mantivo::test {

// While alive, no file of this process may grow beyond max_bytes: a write past
// that point fails (EFBIG) instead of raising SIGXFSZ. Unlike file permissions
// this also stops a process running as root, so write failures can be tested
// anywhere.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t max_bytes) {
        active_ = getrlimit(RLIMIT_FSIZE, &old_limit_) == 0;
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        if (active_) {
            rlimit lowered = old_limit_;
            lowered.rlim_cur = max_bytes;
            active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        }
    }
    ~FileSizeLimit() {
        if (active_) {
            setrlimit(RLIMIT_FSIZE, &old_limit_);
        }
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
    bool active_ = false;
};

}  // namespace mantivo::test

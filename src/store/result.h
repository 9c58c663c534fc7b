#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace mantivo {

// What went wrong, in words. Made with fail(), fail_busy() or refuse().
struct Failure {
    enum class Kind {
        Error,    // text is for the log (file, operation, system error); the
                  // caller shows its own message
        Busy,     // another writer held the data folder for the whole wait:
                  // text is WriterLock::busy_message(), shown as it is
        Refused,  // the user's request cannot be carried out: text says why
                  // in the user's words, and nothing was written
    };
    QString text;
    Kind kind = Kind::Error;
};

inline Failure fail(QString text) {
    return Failure{std::move(text), Failure::Kind::Error};
}
inline Failure fail_busy(QString text) {
    return Failure{std::move(text), Failure::Kind::Busy};
}
inline Failure refuse(QString text) {
    return Failure{std::move(text), Failure::Kind::Refused};
}

// The one shape in which the store and the commands say how an operation
// ended: a value, or a Failure. It cannot be dropped unread ([[nodiscard]]),
// the reason travels with the failure instead of through an out-parameter
// that a caller might read after success, and a function that only succeeds
// or fails is Result<void>.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The value; only on success.
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }

    // On failure: why.
    const QString& error() const { return failure_.text; }
    bool busy() const { return failure_.kind == Failure::Kind::Busy; }
    bool refused() const { return failure_.kind == Failure::Kind::Refused; }
    const Failure& failure() const { return failure_; }

private:
    std::optional<T> value_;
    Failure failure_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }

    const QString& error() const { return failure_.text; }
    bool busy() const { return failure_.kind == Failure::Kind::Busy; }
    bool refused() const { return failure_.kind == Failure::Kind::Refused; }
    const Failure& failure() const { return failure_; }

private:
    bool failed_ = false;
    Failure failure_;
};

// Success of a Result<void>.
inline Result<void> success() {
    return {};
}

}  // namespace mantivo

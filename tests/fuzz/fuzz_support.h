#pragma once

// What every fuzz harness shares: one working folder with its MNVDATA for the
// whole process, a way to lay the fuzzer's bytes down as a data file, and the
// check that turns a broken rule into a crash the fuzzer (or the replay run)
// reports with the input that caused it.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "store/data_dir.h"

namespace mantivo::fuzz {

// The process's working folder (made on first use, removed at exit). The
// program's warnings are silenced: readers log every damaged file they meet.
const DataDir& work_dir();

// Replaces the data file `name` with exactly these bytes.
void write_data_file(const QString& name, const QByteArray& bytes);

// The fuzzer's input as bytes (copied: Qt may keep them).
inline QByteArray input_bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Prints the broken rule and aborts.
[[noreturn]] void broken(const char* rule, const char* file, int line);

}  // namespace mantivo::fuzz

// A rule every input must keep.
#define FUZZ_CHECK(rule)                                        \
    do {                                                        \
        if (!(rule)) {                                          \
            ::mantivo::fuzz::broken(#rule, __FILE__, __LINE__); \
        }                                                       \
    } while (false)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#pragma once

// The bytes of a record file, for fixtures: the tests, the benchmarks' data
// and the fuzz seeds lay their files with it.

#include <QByteArray>
#include <QList>

#include "store/record_file.h"
#include "store/records.h"

namespace mantivo::test {

// The bytes of a record file that holds exactly these records.
template <typename Record>
QByteArray record_file_bytes(const QList<Record>& records) {
    QList<QByteArray> encoded;
    encoded.reserve(records.size());
    for (const Record& r : records) {
        encoded.append(encode_record(r));
    }
    return record_file::whole_file_bytes(encoded);
}

}  // namespace mantivo::test

#pragma once

#include <QString>

#include "store/result.h"

namespace mantivo::cli {

// The commands answer only from files they could read whole: where the
// windows make do (a missing item file is created empty, a log cut off in its
// last record is read up to it), a command stops with a message that names
// the file, and changes nothing.

// Whether a file is there in any form: an ordinary file, a folder, a link
// (even one that leads nowhere). Only a file that is not there at all counts
// as missing.
bool is_present(const QString& path);

// The data folder can be listed and the files in it opened. Fails with a
// message naming it when not.
Result<void> check_data_folder(const QString& folder);

// A file a command needs: fails, with a message naming it, when it is
// missing, cannot be opened for reading (a folder in its place, no
// permission), or, for record_size above 0, ends in a record cut off short of
// record_size bytes (what a write stopped part way leaves).
Result<void> check_needed_file(const QString& path, int record_size);

}  // namespace mantivo::cli

#pragma once

#include "store/records.h"
#include "store/settings_file.h"

// How QCOMPARE prints the records when two differ: every field, so a failing
// comparison shows both sides. Found by argument-dependent lookup.
namespace mantivo {

char* toString(const CarInfo& car);
char* toString(const ServiceItem& item);
char* toString(const MaintEntry& entry);
char* toString(const GasEntry& entry);
char* toString(const Thresholds& thresholds);

}  // namespace mantivo

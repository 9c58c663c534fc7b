#pragma once

// The unit sets the units tests drive a vehicle through: the older program's
// (miles, US gallons, MPG), the metric ones with each economy figure, and the
// British mixes.
#include "units/units.h"

namespace mantivo::test {

inline const VehicleUnits kUs{};
inline const VehicleUnits kMetric{DistanceUnit::Kilometres, FuelUnit::Litres,
                                  EconomyFigure::LitresPer100Km};
inline const VehicleUnits kKmPerLitre{DistanceUnit::Kilometres, FuelUnit::Litres,
                                      EconomyFigure::KmPerLitre};
inline const VehicleUnits kBritish{DistanceUnit::Miles, FuelUnit::Litres,
                                   EconomyFigure::MpgImperial};
inline const VehicleUnits kImperial{DistanceUnit::Miles, FuelUnit::ImperialGallons,
                                    EconomyFigure::MpgImperial};

}  // namespace mantivo::test

#include "treatments/back/phase_2.h"

#include "scenes/TreatmentStandIn.h"

eng::Scene* phase_2::scene() { return TreatmentStandIn::scene(2, "phase_2"); }

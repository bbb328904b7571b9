#include "treatments/hands/phase_5_handSpa.h"

#include "scenes/TreatmentStandIn.h"

eng::Scene* phase_5_handSpa::scene() { return TreatmentStandIn::scene(5, "phase_5_handSpa"); }

#include "treatments/underarm/UnderArm.h"

#include "scenes/TreatmentStandIn.h"

eng::Scene* UnderArm::scene() { return TreatmentStandIn::scene(6, "UnderArm"); }

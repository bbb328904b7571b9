#include "treatments/feet/Leg_Spa.h"

#include "scenes/TreatmentStandIn.h"

eng::Scene* Leg_Spa::scene() { return TreatmentStandIn::scene(4, "Leg_Spa"); }

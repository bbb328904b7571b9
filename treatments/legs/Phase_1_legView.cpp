#include "treatments/legs/Phase_1_legView.h"

#include "scenes/TreatmentStandIn.h"

eng::Scene* Phase_1_legView::scene() { return TreatmentStandIn::scene(1, "Phase_1_legView"); }

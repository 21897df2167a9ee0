// Gradient-index stepping of the bundle tracer (CRayTracer::GrinSegment) and the index a
// gradient-index part has at a point, which the tracer also reads at every hit in such a part.
#pragma once

#include "engine/math/vector_math.h"

class CPart;

// The index of a gradient-index part at a global point; <= 0 outside the profile.
double grinIndexAt(CPart* part, const Vec3& global);
// "Ray point outside valid GRIN material range" on the output channel.
void reportGrinRange();

// The rules the one-ray trace and the bundle tracer both apply: the trace modes, which objects
// end a ray that meets them from the inside, the depth limit and what is said when it stops
// branches, and the closing record of a ray that leaves the system.
#pragma once

#include "engine/math/vector_math.h"
#include "engine/model/object_table.h"

// Trace modes: 2 a ray trace (detectors end their branch and take a spot), 1 image rendering
// (collected luminance is summed per level).
inline constexpr int kTraceModeImage = 1;
inline constexpr int kTraceModeRays = 2;

// Mirrors, cones, barrels and cylinders: their sided surface ends a ray that meets it from the
// inside.
inline bool closedFromInside(int type) {
    return type == kTypeMirror || type == kTypeCone || type == kTypeBarrel || type == kTypeCylinder;
}

// A branch at depth `depth` (0 for the source ray's first segment) stops at the limit.
inline bool atDepthLimit(int depth, int limit) {
    return depth >= limit;
}

// What the depth limit says about one source ray: nothing when it stopped no branch, the
// one-line message when it stopped one, and that message with the count when it stopped more
// (a tree of ghosts may meet the limit on millions of branches: one line a ray, not a branch).
void reportDepthLimit(int limit, long long stoppedBranches);

// The closing record of a ray that leaves the system: the point `distance` along the direction
// (nearer when that is not finite), with `flag`. errorFlag is set when the write failed.
void writeRayExit(int flag, const Vec3& position, const Vec3& direction, double distance,
                  int& errorFlag);

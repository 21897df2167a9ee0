/*
 * Holds the hit state that the intercepts write and the tracers read, and applies proximity glue,
 * which overrides an entered index from the two nearest hits recorded by the last search.
 */
#include "engine/surfaces/surface_hits.h"

#include <cmath>

#include "command/settings/settings.h"
#include "engine/surfaces/surface_geometry.h"
#include "engine/surfaces/surface_media.h"

constinit SurfaceHitState surface_hits_detail::state;

SurfaceHitState& surfaceHitState() {
    return surface_hits_detail::state;
}

void resetSurfaceHitState() {
    surface_hits_detail::state = SurfaceHitState{};
}

void applyProximityGlue(double& index, const SurfaceRecord* surface) {
    const HitBookkeeping& h = hitBookkeeping;
    if (!surface || !h.nearestSurface || !h.secondSurface) return;
    if (!(proximityGlueDistance > 0)) return;
    const ObjectRecord* a = h.nearestSurface->owner;
    const ObjectRecord* b = h.secondSurface->owner;
    if (!a || !b || a->number == b->number) return;
    // The gap is the difference along the ray; a gap equal to the glue distance leaves the index
    // alone.
    if (!(h.secondDistance - h.nearestDistance < proximityGlueDistance)) return;
    // The hit order does not matter: hits on objects 4 then 2 both take object 2's surface.
    const SurfaceRecord* lower = a->number < b->number ? h.nearestSurface : h.secondSurface;
    index = resolveIndex(lower->index);
}

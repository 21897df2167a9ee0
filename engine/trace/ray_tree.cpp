/*
 * Holds the one global state of the one-ray trace's depth-first ray tree and moves rays through
 * it. startRayMedium readies the source ray. At each interaction storeRayBranch saves the branch
 * to be traced later at the current level, and takeRayBranch makes the followed branch the current
 * ray. When a branch ends, popRayBranch walks down to the nearest pending level, clears the levels
 * above it and restores that level's branch. levelsInUse marks the top of the levels that differ
 * from their reset values, so resets touch only those.
 */
#include "engine/trace/ray_tree.h"

#include <algorithm>

#include "engine/surfaces/surface_media.h"

constinit RayTreeState ray_tree_detail::state;

RayTreeState& rayTreeState() {
    return ray_tree_detail::state;
}

void resetRayTreeState() {
    ray_tree_detail::state = RayTreeState{};
}

int rayDepthLimit() {
    // A negative maxRayDepth gives 0, and one above the tree's size gives 150.
    return std::clamp(maxRayDepth, 0, kRayTreeLevels);
}

void resetRayTree(int first, int last) {
    RayTreeState& s = ray_tree_detail::state;
    first = std::max(first, 0);
    last = std::min(last, s.levelsInUse - 1);
    for (int k = first; k <= last; ++k)
        s.levels[k] = RayTreeLevel{};
    // The used range shrinks only when the reset reaches the top used level: with levelsInUse 5, a
    // reset of 2..4 leaves 2, while a reset of 1..2 leaves 5.
    if (last >= s.levelsInUse - 1 && first < s.levelsInUse) s.levelsInUse = first;
}

void startRayMedium(const ObjectRecord* sourceObject) {
    CurrentRay& r = ray_tree_detail::state.ray;
    r.position = {};
    r.direction = {};
    r.energy = 1.0;
    r.accumulated = 0;
    r.ghostCount = 0;
    r.surface = nullptr;
    // Air without a source, a link, or a medium on the link.
    const SurfaceRecord* first = sourceObject ? sourceObject->firstSurface : nullptr;
    // The medium comes from the inside of the source object's first surface; with no source or no
    // first surface, null is passed.
    surfaceOwnMedium(first ? first->inside : nullptr, r.index, r.absorptivity, r.luminance);
}

void storeRayBranch(int level, SurfaceRecord* surface) {
    if (level < 0 || level >= kRayTreeLevels) return;
    RayTreeState& s = ray_tree_detail::state;
    // Reflection wins when it is the stored branch; otherwise transmission is used, and the call
    // does nothing if neither is stored.
    const RayBranch& b = s.reflection.state == kBranchStore ? s.reflection : s.transmission;
    if (b.state != kBranchStore) return;
    touchRayLevel(level);
    RayTreeLevel& L = s.levels[level];
    L.point = b.origin;
    L.direction = b.direction;
    // The weight multiplies onto the level's earlier weight (1.0 after a reset): at energy 0.5 and
    // factor 0.04 it becomes 0.02.
    L.weight = L.weight * b.factor * s.ray.energy;
    L.index = b.index;
    L.absorptivity = b.absorptivity;
    L.luminance = b.luminance;
    L.surface = surface;
    L.ghostCount = s.ray.ghostCount + 1;
}

void takeRayBranch(SurfaceRecord* surface, int hasCollected, double collected) {
    RayTreeState& s = ray_tree_detail::state;
    CurrentRay& r = s.ray;
    // The collected light is scaled by the energy the ray arrived with, before the branch's factor
    // lowers it.
    if (hasCollected) r.accumulated += collected * r.energy;
    const RayBranch& b = s.reflection.state == kBranchFollow ? s.reflection : s.transmission;
    if (b.state != kBranchFollow) return;
    r.position = b.origin;
    r.direction = b.direction;
    r.energy *= b.factor;
    r.index = b.index;
    r.absorptivity = b.absorptivity;
    r.luminance = b.luminance;
    r.surface = surface;
}

void popRayBranch(int& done) {
    RayTreeState& s = ray_tree_detail::state;
    CurrentRay& r = s.ray;
    const bool image = s.traceMode == kTraceModeImage;
    done = 0;
    // At depth 0 or less there is nothing below to resume. Depth -1 marks the whole tree as done.
    if (r.depth <= 0) {
        done = 1;
        if (image) {
            touchRayLevel(0);
            s.levels[0].accumulated += r.accumulated;
        }
        r.depth = -1;
        return;
    }
    // The level where the branch ended never holds a stored branch: the walk starts below it,
    // and never at or above the tree's size.
    double sum = r.accumulated;
    int k = std::min(r.depth, kRayTreeLevels);
    for (;;) {
        if (--k < 0) {
            done = 1;
            r.depth = -1;
            return;
        }
        RayTreeLevel& L = s.levels[k];
        if (image) {
            touchRayLevel(k);
            L.accumulated += sum;
            // Each level's total is carried down, so a lower level's sum includes every level
            // above it on this chain.
            sum = L.accumulated;
        }
        if (L.pending) break;
    }
    // The levels above the resumed one belong to the finished subtree, so they are cleared up to
    // the depth limit.
    resetRayTree(k + 1, rayDepthLimit() - 1);
    restoreRayBranch(k);
    // Once this level is cleared, a later pop walks past it.
    s.levels[k].pending = 0;
    r.depth = k + 1;
}

void restoreRayBranch(int level) {
    if (level < 0 || level >= kRayTreeLevels) return;
    touchRayLevel(level);
    const RayTreeLevel& L = ray_tree_detail::state.levels[level];
    CurrentRay& r = ray_tree_detail::state.ray;
    r.position = L.point;
    r.direction = L.direction;
    // accumulated restarts at 0; what was collected before stays in the levels' own sums.
    r.energy = L.weight;
    r.accumulated = 0;
    r.surface = L.surface;
    r.ghostCount = L.ghostCount;
    r.index = L.index;
    r.absorptivity = L.absorptivity;
    r.luminance = L.luminance;
}

bool rayBranchEnds(int ended, int onDetector) {
    // In image mode a detector never ends a branch by itself.
    return ended || (traceMode == kTraceModeRays && onDetector);
}

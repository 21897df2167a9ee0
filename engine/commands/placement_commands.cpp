/*
 * Places, moves, rotates, removes and deletes objects by editing each object's placement matrices,
 * globalToLocal and localToGlobal. The move and rotate paths change both matrices in step, so that
 * one stays the inverse of the other. After the matrices, settlePose or placeByPose refreshes the
 * pose and setobj updates the object. Placement ties the object's surfaces to a parent surface
 * through linkInside, and deletion first unties other objects' surfaces from it. A process-wide
 * state records the last object put in place.
 */
#include "engine/commands/placement_commands.h"

#include "command/interpreter/aliases.h"
#include "command/messages/messages.h"
#include "engine/model/placement.h"
#include "engine/commands/polynet_command.h"

PlacementCommandsState& placementCommandsState() {
    // The instance is built on first use. The reset assigns a default-constructed value to it, so
    // references already taken stay valid.
    static PlacementCommandsState s;
    return s;
}

void resetPlacementCommandsState() {
    placementCommandsState() = PlacementCommandsState{};
}

namespace {

// The object of a number whose state passed checkObjectState. Numbers that cannot be a slot
// index were refused by the check already.
ObjectRecord* checkedObject(int number, int placedRule, int activatedRule) {
    // number is one-based.
    if (!checkObjectState(number - 1, 1, placedRule, activatedRule)) return nullptr;
    return getObject(number - 1);
}

// R(angle) and R(-angle) about one axis; identity for any other axis word.
void rotationPair(std::string_view axis, double degrees, PlacementMatrix& r,
                  PlacementMatrix& inverse) {
    // Both matrices start as identity, so an axis other than x, y or z makes no turn. rotateObject
    // still settles the pose, calls setobj and reports a rotation.
    identity4(r);
    identity4(inverse);
    void (*build)(double, PlacementMatrix&) = nullptr;
    if (axis == "x")
        build = rotationMatrixX;
    else if (axis == "y")
        build = rotationMatrixY;
    else if (axis == "z")
        build = rotationMatrixZ;
    if (!build) return;
    // Angles arrive in degrees and are scaled by kDegree.
    build(degrees * kDegree, r);
    build(-degrees * kDegree, inverse);
}

void reportInPlace(int number) {
    outText(outputChannel, "Object %s is now activated and in place.\n", objectLabel(number));
    placementCommandsState().lastActivatedObject = number;
}

} // namespace

int activateObject(int number, double x, double y, double z, double alpha, double beta,
                   double gamma, int parentNumber) {
    ObjectRecord* object = checkedObject(number, 3, 3);
    if (!object) return 0;
    // A parentNumber of zero or less, or one getObject cannot find, places the object globally
    // with no inside link.
    const ObjectRecord* parent = parentNumber > 0 ? getObject(parentNumber - 1) : nullptr;
    object->placed = 1;
    object->activated = 1;
    placeByPose(object, ObjectRecord::Pose{x, y, z, alpha, beta, gamma});
    setobj(object);
    linkInside(object, parent, parent ? "inside" : "global");
    reportInPlace(number);
    return 1;
}

int placeObjectRelative(std::string_view mode, int number, int referenceNumber, double dx,
                        double dy, double dz) {
    ObjectRecord* object = checkedObject(number, 3, 3);
    if (!object) return 0;
    const ObjectRecord* reference = nullptr;
    // Only relative and inside need a reference, and it must exist and be placed. Any other mode
    // places the object globally and ignores referenceNumber.
    if (mode == "relative" || mode == "inside") {
        reference = getObject(referenceNumber - 1);
        if (!reference) {
            errorText(outputChannel, "Reference object %s not found.\n",
                      objectLabel(referenceNumber));
            return 0;
        }
        if (!reference->placed) {
            errorText(outputChannel, "Reference object %s has not been placed.\n",
                      objectLabel(referenceNumber));
            return 0;
        }
        outText(outputChannel, "Placement is relative to object %s. ",
                objectLabel(referenceNumber));
    }
    placeAt(reference ? mode : std::string_view("global"), object, reference, dx, dy, dz);
    reportInPlace(number);
    return 1;
}

void placeAt(std::string_view mode, ObjectRecord* object, const ObjectRecord* reference, double dx,
             double dy, double dz) {
    // With a reference the object starts from the reference's frame, so dx, dy, dz translate
    // within that frame.
    if (mode == "global" || !reference) {
        identity4(object->globalToLocal);
        identity4(object->localToGlobal);
    } else {
        copy4(reference->globalToLocal, object->globalToLocal);
        copy4(reference->localToGlobal, object->localToGlobal);
    }
    object->placed = 1;
    object->activated = 1;
    translatePlacement(dx, dy, dz, object->globalToLocal, object->localToGlobal);
    // With a reference, settlePose works from the composed matrices. Without one, the pose is just
    // the offsets with zero angles.
    if (reference)
        settlePose(object);
    else
        placeByPose(object, ObjectRecord::Pose{dx, dy, dz, 0, 0, 0});
    setobj(object);
    // Only mode inside links to the reference; relative passes through and links nothing.
    linkInside(object, reference, mode);
}

void linkInside(ObjectRecord* object, const ObjectRecord* parent, std::string_view mode) {
    if (!object) return;
    SurfaceRecord* parentSurface = mode == "inside" && parent ? parent->firstSurface : nullptr;
    for (SurfaceRecord* s = object->firstSurface; s; s = s->next) {
        // A link to a surface of another object is dropped, while a link within the object is
        // kept. Empty links then take the parent's first surface in inside mode, or stay null.
        if (s->inside && s->inside->owner != object) s->inside = nullptr;
        if (!s->inside) s->inside = parentSurface;
    }
}

int moveObject(std::string_view kind, std::string_view frameMode, int number, double dx, double dy,
               double dz) {
    if (kind != "object") return 0;
    ObjectRecord* object = checkedObject(number, 1, 1);
    if (!object) return 0;
    PlacementMatrix back, forth;
    translationMatrix({-dx, -dy, -dz}, back);
    translationMatrix({dx, dy, dz}, forth);
    // In local mode the offset is in the object's axes: g becomes g*back and l becomes forth*l.
    // Any other mode uses global axes: back*g and l*forth. Either way l stays the inverse of g,
    // since (g*back)^-1 = forth*l.
    if (frameMode == "local") {
        multiply4(object->globalToLocal, back, object->globalToLocal);
        multiply4(forth, object->localToGlobal, object->localToGlobal);
    } else {
        multiply4(back, object->globalToLocal, object->globalToLocal);
        multiply4(object->localToGlobal, forth, object->localToGlobal);
    }
    settlePose(object);
    setobj(object);
    outText(outputChannel, "Object %s has been moved.\n", objectLabel(number));
    return 1;
}

int rotateObject(std::string_view frameMode, std::string_view axis, int number, int referenceNumber,
                 double angle) {
    ObjectRecord* object = checkedObject(number, 1, 3);
    if (!object) return 0;
    const ObjectRecord* reference = nullptr;
    if (frameMode == "relative") {
        reference = checkedObject(referenceNumber, 1, 3);
        if (!reference) return 0;
    }
    PlacementMatrix r, inverse;
    rotationPair(axis, angle, r, inverse);
    PlacementMatrix& g = object->globalToLocal;
    PlacementMatrix& l = object->localToGlobal;
    // Any frame other than local or relative turns about the global axes.
    if (frameMode == "local") {
        multiply4(g, r, g);
        multiply4(inverse, l, l);
    } else if (reference) {
        // About axes parallel to the reference's, through the reference's origin: into the
        // reference's frame, turn there, and back.
        PlacementMatrix toGlobal, toLocal;
        // toLocal = refG*R*refL and toGlobal = refG*R^-1*refL. These are inverses of each other
        // because refL inverts refG, so g and l stay inverse.
        multiply4(reference->globalToLocal, inverse, toGlobal);
        multiply4(toGlobal, reference->localToGlobal, toGlobal);
        multiply4(reference->globalToLocal, r, toLocal);
        multiply4(toLocal, reference->localToGlobal, toLocal);
        multiply4(l, toGlobal, l);
        multiply4(toLocal, g, g);
    } else {
        multiply4(r, g, g);
        multiply4(l, inverse, l);
    }
    settlePose(object);
    setobj(object);
    outText(outputChannel, "Object %s has now been rotated.\n", objectLabel(number));
    return 1;
}

int removeObject(std::string_view kind, int number) {
    if (kind != "object") return 0;
    ObjectRecord* object = checkedObject(number, 1, 3);
    if (!object) return 0;
    // Records and links stay and only the flags clear, so the place command can bring the object
    // back.
    object->placed = 0;
    object->activated = 0;
    outText(outputChannel, "Removed object %s. Use the place command to reinstate.\n",
            objectLabel(number));
    return 1;
}

int deleteObject(std::string_view kind, int number) {
    if (kind != "object") return 0;
    ObjectRecord* object = checkedObject(number, 3, 3);
    if (!object) return 0;
    // Surfaces of other objects that lie inside this one lose that link: the records are about to
    // be handed out again.
    for (int i = 0; i <= highestObjectIndex; ++i) {
        ObjectRecord* other = getObject(i);
        if (!other || other == object) continue;
        for (SurfaceRecord* s = other->firstSurface; s; s = s->next)
            if (s->inside && s->inside->owner == object) s->inside = nullptr;
    }
    // A net's records go back to its allocators (the construction of a deleted net ends with it).
    if (object->typeCode == kTypePolynet) noteNetDeleted(object->number);
    if (object->typeCode == kTypePolynet && object->firstSurface && object->firstSurface->typeData)
        releaseDeletedPolynet(static_cast<PolynetRecord*>(object->firstSurface->typeData));
    int freed = 0;
    for (SurfaceRecord* s = object->firstSurface; s;) {
        // next is read before freeSurface releases s.
        SurfaceRecord* next = s->next;
        freeSurface(s);
        ++freed;
        s = next;
    }
    freeObjectSlot(object);
    // The label comes from number, not from the freed record.
    outText(outputChannel, "Deleted object %s and its %d surfaces.\n", objectLabel(number), freed);
    removeObjectAlias(outputChannel, number);
    return 1;
}

void showVector(const char* label, const Vec3& v) {
    // A null label prints as an empty string.
    infoText("%s: %lf %lf %lf\n", label ? label : "", v.x, v.y, v.z);
}

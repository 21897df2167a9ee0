/*
 * Carries out the MODIFY command's items on objects and surfaces that already exist. modifyCommand
 * picks the item word, and each handler reads its named values into numericValues and numericGiven
 * through readCommandValues. It then resolves the object or surface named by value 0, checks
 * ranges and owner types, and writes to the records only after every check passes. The extent and
 * centre changes end by resizing the owner's bounding sphere and calling setobj, so the placed
 * object follows the new geometry. Scatterer and source words return 0 here, and coating words
 * return 1 without writing anything.
 */
#include "engine/commands/modify_commands.h"

#include "engine/surfaces/aspheric_surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "command/interpreter/aliases.h"
#include "command/messages/messages.h"
#include "engine/surfaces/alt_surfaces.h"
#include "engine/commands/command_values.h"
#include "engine/commands/modify_altsurfaces.h"
#include "engine/model/placement.h"
#include "engine/surfaces/quadrics.h"
#include "engine/commands/surface_designator.h"
#include "engine/surfaces/surface_z_extents.h"

namespace {

// Each word list here ends with a one-space entry. The switch in modifyCommand compares the
// returned choice with a word's position, so kItemAltsurfaces must stay 6, after scatterer at 4
// and sources at 5, which have no enum names.
const char* const kModifyItems[] = {"surface",   "object", "center",      "extent",
                                    "scatterer", "sources", "altsurfaces", " "};
enum ModifyItem { kItemSurface, kItemObject, kItemCenter, kItemExtent, kItemAltsurfaces = 6 };

// Position 0 of every value list is the object or surface number. The count given to
// readCommandValues includes it, so the extent list is read with 7: the designator and six bounds.
const char* const kExtentValues[] = {"object", "x1", "y1", "z1", "x2", "y2", "z2", " "};
const char* const kCenterValues[] = {"object", "dx", "dy", "dz", " "};

// ObjectModification follows this word order; modifyObject passes absorbtivity as the default
// choice.
const char* const kObjectModifications[] = {"index", "absorbtivity", "luminence", " "};
enum ObjectModification { kIndex, kAbsorbtivity, kLuminence };
const char* const kMaterialWords[] = {"material", " "};
const char* const kObjectOnly[] = {"object", " "};
const char* const kIndexValues[] = {"object", "n", " "};
const char* const kAbsorbtivityValues[] = {"object", "alpha", " "};
const char* const kLuminenceValues[] = {"object", "luminence", " "};

// Only the first two words have enum names. fresnel, metal and lwirmetal all fall to the coating
// value list in modifySurface.
const char* const kSurfaceModifications[] = {"attributes", "hole",      "fresnel",
                                             "metal",      "lwirmetal", " "};
enum SurfaceModification { kAttributes, kHole };
const char* const kAttributeValues[] = {"surface", "refl", "absor", "lumin", "diffuse", " "};
const char* const kHoleValues[] = {"surface", "xcenter", "ycenter", "xhw", "yhw", " "};
// The coating forms are read again by the part list; their value names are accepted here so
// that no assignment is reported as unknown twice.
const char* const kCoatingValues[] = {"surface", "cons1", "cons2", "cons3",
                                      "cons4",   "cons5", "cons6", " "};

// Operation 0 adds or changes a hole and 1 deletes it. Shape 1 (oval) is stored as holeShape 1,
// and any other choice as 2.
const char* const kHoleOperations[] = {"add", "delete", " "};
const char* const kHoleShapes[] = {"rectangular", "oval", " "};

// Extent slots in the order of the extent values x1, y1, z1, x2, y2, z2.
constexpr int kExtentSlotOfValue[6] = {0, 2, 4, 1, 3, 5};

// An empty list gives false.
bool typeIn(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The surface a designator value names, after the designator's own messages; nullptr when it
// names none.
SurfaceRecord* designatedSurface(double designator) {
    int index = 0, number = 0, error = 0;
    parseSurfaceNumber(designator, index, number, error);
    // A nonzero error from parseSurfaceNumber returns with no message added here. Only a
    // well-formed number that getSurface cannot resolve gets the illegal-number text.
    if (error) return nullptr;
    SurfaceRecord* surface = getSurface(index, number);
    if (!surface) errorText(outputChannel, " Illegal surface number.\n");
    return surface;
}

// The bounding sphere keeps every corner of the surface's extent box inside it, so that the
// intercept pre-test never rejects a hit on the resampled surface.
void encloseExtentBox(ObjectRecord* object, const SurfaceRecord* surface) {
    // A radius that is zero, negative or NaN fails this test and is left alone; otherwise the
    // radius can only grow.
    if (!(object->boundingRadius > 0)) return;
    const double* e = surface->extent;
    double radius = object->boundingRadius;
    for (int corner = 0; corner < 8; ++corner) {
        // Bit 0 of corner picks x slot 1 over 0, bit 1 picks y slot 3 over 2, and bit 2 picks z
        // slot 5 over 4. Corner 5 (binary 101) is therefore (extent[1], extent[2], extent[5]),
        // taken into the object frame before measuring from referencePoint.
        Vec3 p{e[corner & 1 ? 1 : 0], e[corner & 2 ? 3 : 2], e[corner & 4 ? 5 : 4]};
        transformPoint(p, p, surface->surfaceToObject);
        const Vec3 d = p - object->referencePoint;
        radius = std::max(radius, std::sqrt(dot3(d, d)));
    }
    object->boundingRadius = radius;
}

} // namespace

int modifyCommand() {
    // With no item word the surface item is chosen.
    switch (modifierChoice(kModifyItems, kItemSurface, "item")) {
    case kItemSurface:
        return modifySurface();
    case kItemObject:
        return modifyObject();
    case kItemCenter:
        return modifyCenter();
    case kItemExtent:
        return modifyExtent();
    case kItemAltsurfaces:
        return modifyAltsurfaces();
    default:
        return 0; // scatterer and source: the part list's steps
    }
}

int modifyExtent() {
    readCommandValues(kExtentValues, 7);
    if (!numericGiven[0]) {
        errorText(outputChannel, " Surface number not specified. Try again.\n");
        return 0;
    }
    SurfaceRecord* surface = designatedSurface(numericValues[0]);
    if (!surface) return 0;
    // kExtentSlotOfValue puts the lows in even slots and the highs in odd ones. y2 is value 5 (v =
    // 4) and lands in extent[3]; z1 is value 3 (v = 2) and lands in extent[4]. A bound that was
    // not given keeps its stored value.
    for (int v = 0; v < 6; ++v)
        if (numericGiven[v + 1]) surface->extent[kExtentSlotOfValue[v]] = numericValues[v + 1];
    ObjectRecord* object = surface->owner;
    boundingSphereFromExtents(object);
    // A placed object's pre-test uses the global centre: it must follow the new sphere.
    setobj(object);
    return 1;
}

int modifyCenter() {
    readCommandValues(kCenterValues, 4);
    if (!numericGiven[0]) {
        errorText(outputChannel, " Object number not specified. Try again.\n");
        return 0;
    }
    const int number = commandNumberValue(numericValues[0]);
    // The object number is one-based and the slot index is number - 1. Each later refusal warns
    // and returns 0 with nothing changed.
    if (!checkObjectState(number - 1, 1, 3, 3)) return 0;
    ObjectRecord* object = getObject(number - 1);
    if (object->typeCode != kTypeMirror) {
        warningText(outputChannel, " MODIFY/CENTER only applicable to mirrors.\n");
        return 0;
    }
    SurfaceRecord* surface = object->firstSurface;
    if (!surface ||
        (surface->shapeCode != kShapeSphere && surface->shapeCode != kShapeParaboloid)) {
        warningText(outputChannel,
                    " MODIFY/CENTER only applicable to spherical or parabolic surfaces.\n");
        return 0;
    }
    if (surface->edgeType != 1 && surface->edgeType != 2) {
        warningText(outputChannel, " Ilegal edge type for MODIFY/CENTER command.\n");
        return 0;
    }
    // Offsets that are not given default to 0, so a bare MODIFY/CENTER still recomputes the z
    // extents and the bounding sphere.
    return shiftMirrorCentre(surface, valueOr(1, 0), valueOr(2, 0));
}

int shiftMirrorCentre(SurfaceRecord* surface, double dx, double dy) {
    const double* q = surface->quadric;
    const double* e = surface->extent;
    // Only spheres get the range test. Paraboloids, and spheres with a zero q[0], go straight to
    // the shift.
    if (surface->shapeCode == kShapeSphere && q[0] != 0) {
        // The sphere from its own quadric (x^2 + y^2 + z^2 scaled by q[0]): its centre and
        // radius, whatever the sign or scale the builder gave it.
        const Vec3 centre{-q[9] / (2 * q[0]), -q[10] / (2 * q[0]), -q[11] / (2 * q[0])};
        // Worked case: x^2 + y^2 + z^2 - 10z = 0 has q[0] = 1, q[11] = -10 and q[12] = 0, which
        // gives centre (0, 0, 5) and r2 = 25. A non-positive r2 gives radius 0, so any edge off
        // the new axis then fails.
        const double r2 = dot3(centre, centre) - q[12] / q[0];
        const double radius = r2 > 0 ? std::sqrt(r2) : 0;
        // The outline stays where it is; the axis moves to the shifted centre.
        const double ax = centre.x + dx, ay = centre.y + dy;
        if (surface->edgeType == 1) {
            // Edge type 1 tests each x and y edge on its own against the radius. With radius 5, x
            // extents -3 to 3 and dx = 2, the edges lie 5 and 1 from the axis and pass. With dx =
            // 2.5 the low edge lies 5.5 away and the command is refused.
            for (double d : {e[0] - ax, e[1] - ax, e[2] - ay, e[3] - ay}) {
                if (std::fabs(d) > radius) {
                    outText(outputChannel, "Displacement would move extents past the size of "
                                           "sphere. Command ignored.\n");
                    return 0;
                }
            }
        } else {
            // Edge type 2 tests each corner of the x-y box against r2 instead. The same box with
            // dx = 2 puts corner (-3, -3) at 25 + 9 = 34 > 25, so it is refused.
            for (double x : {e[0], e[1]}) {
                for (double y : {e[2], e[3]}) {
                    if ((x - ax) * (x - ax) + (y - ay) * (y - ay) > r2) {
                        outText(outputChannel, "Displacement would move extents past the size of "
                                               "sphere.  Command ignored.\n");
                        return 0;
                    }
                }
            }
        }
    }

    // Nothing has changed before this point, so a refused shift leaves the surface untouched. The
    // shift has no z part.
    shiftQuadric(surface, {dx, dy, 0});
    // An aspheric function moves with its surface (nothing happens without one).
    moveAltsurface(surface, dx, dy);

    // The stored z extents seed the search. If surfaceZExtents reports failure they are kept, and
    // the message below still prints them.
    double zmin = surface->extent[4], zmax = surface->extent[5];
    if (surfaceZExtents(surface, zmin, zmax)) {
        // The vertex stays at z = 0; the sampling grid can step over it.
        if (q[0] != 0 && q[4] != 0) {
            // q points at the quadric that was just shifted, so this is the new vertex. q[4]
            // divides the y term.
            const double vx = -q[9] / (2 * q[0]), vy = -q[10] / (2 * q[4]);
            if (vx >= e[0] && vx <= e[1] && vy >= e[2] && vy <= e[3]) {
                zmin = std::min(zmin, 0.0);
                zmax = std::max(zmax, 0.0);
            }
        }
        surface->extent[4] = zmin;
        surface->extent[5] = zmax;
    }
    ObjectRecord* object = surface->owner;
    // Only the z of the reference point moves, to the middle of the z range. encloseExtentBox then
    // grows the sphere around it. An unowned surface is shifted and reported, but no object is
    // updated.
    const double middle = (surface->extent[4] + surface->extent[5]) / 2;
    if (object) {
        object->referencePoint.z = middle;
        encloseExtentBox(object, surface);
        setobj(object);
    }
    outText(outputChannel, " Surface z extents modified to %lg %lg centered at %lg\n",
            surface->extent[4], surface->extent[5], middle);
    return 1;
}

int modifyObject() {
    // With no modification word, absorbtivity is changed.
    const int kind = modifierChoice(kObjectModifications, kAbsorbtivity, "object modification");
    double value = 0;
    if (kind == kIndex) {
        int found = 0, several = 0, slot = 0;
        // For index, the word material switches to a named material. Only the object number is
        // read, and the index comes from lookupMaterialIndex on the quoted string at slot; a
        // nonzero result abandons the command.
        getModifier(kMaterialWords, &found, &several, &slot, " ");
        if (found) {
            readCommandValues(kObjectOnly, 1);
            if (lookupMaterialIndex(quotedStrings[slot], value) != 0) return 0;
        } else {
            readCommandValues(kIndexValues, 2);
            // A missing n defaults to 1.5.
            value = valueOr(1, 1.5);
            if (value < 1) {
                outText(outputChannel, " Index of refraction must not be less than unity.\n");
                return 0;
            }
        }
    } else if (kind == kAbsorbtivity) {
        readCommandValues(kAbsorbtivityValues, 2);
        // Absorbtivity defaults to 0 and has no range check here.
        value = valueOr(1, 0);
    } else {
        readCommandValues(kLuminenceValues, 2);
        value = valueOr(1, 0);
        if (value < 0) {
            outText(outputChannel, " Luminence must be not be less than 0.\n");
            return 0;
        }
    }
    // Values are checked before the object number, so a bad value is reported even when no object
    // is named.
    if (!numericGiven[0]) {
        outText(outputChannel, " Object not specified. Command ignored.\n");
        return 0;
    }
    const int number = commandNumberValue(numericValues[0]);
    if (!checkObjectState(number - 1, 1, 3, 3)) return 0;
    ObjectRecord* object = getObject(number - 1);
    const int type = object->typeCode;
    const bool bulkKind = typeIn(type, {kTypeLens, kTypeRod, kTypePolynet, kTypeCylindricLens});
    if (kind == kIndex) {
        if (!bulkKind) {
            outText(outputChannel,
                    " Index of refraction modifiable for lenses,prisms and rods only.\n");
            return 0;
        }
    } else {
        // A luminous body qualifies only when its first surface is an ellipsoid.
        const bool luminousVolume = type == kTypeLuminousBody && object->firstSurface &&
                                    object->firstSurface->shapeCode == kShapeEllipsoid;
        if (!bulkKind && !luminousVolume) {
            outText(outputChannel,
                    " Volume absorbtivity and luminence may only be changed on lenses,\n");
            outText(outputChannel, " rods, prisms, and luminous volumes.\n");
            return 0;
        }
        // Taken together, absorbtivity reaches only lenses, rods and cylindric lenses. Polynets
        // and luminous volumes take luminence, and index goes to all four bulk types.
        if (kind == kAbsorbtivity &&
            typeIn(type, {kTypePolynet, kTypeRaytraceDetector, kTypeLuminousBody})) {
            errorText(outputChannel, "Object absor. modification not permitted on this object "
                                     "type with this command.\n");
            return 0;
        }
    }
    // The value is written to every surface of the object, so each surface carries the volume
    // property.
    for (SurfaceRecord* s = object->firstSurface; s; s = s->next) {
        if (kind == kIndex)
            s->index = value;
        else if (kind == kAbsorbtivity)
            s->absorbtivity = value;
        else
            s->luminence = value;
    }
    return 1;
}

int modifySurface() {
    // With no word the attributes are edited. Every kind other than attributes and hole reads the
    // coating list.
    const int kind = modifierChoice(kSurfaceModifications, kAttributes, "surface modification");
    if (kind == kAttributes)
        readCommandValues(kAttributeValues, 5);
    else if (kind == kHole)
        readCommandValues(kHoleValues, 5);
    else
        readCommandValues(kCoatingValues, 7);
    if (!numericGiven[0]) {
        errorText(outputChannel, " No surface specified, command ignored.\n ");
        return 0;
    }
    SurfaceRecord* surface = designatedSurface(numericValues[0]);
    if (!surface) return 0;
    if (kind == kHole)
        return modifyHole(surface, valueOr(1, 0), valueOr(2, 0), valueOr(3, 10), valueOr(4, 10));
    if (kind != kAttributes) return 1; // the coatings are set by the part list's step

    // Attributes not given keep their stored values, so a partial edit is checked against the
    // rest. With reflectance 0.6 stored, giving absor 0.5 alone sums to 1.1 and is refused.
    const double reflectance = valueOr(1, surface->reflectance);
    const double absorbtion = valueOr(2, surface->absorbtion);
    const double luminance = valueOr(3, surface->luminance);
    const double diffuse = valueOr(4, surface->diffuse);
    // The negated comparisons make NaN fail each range check too.
    if (!(reflectance >= 0 && reflectance <= 1)) {
        errorText(outputChannel, " Illegal value for reflectance.\n");
        return 0;
    }
    if (!(absorbtion >= 0 && absorbtion <= 1)) {
        errorText(outputChannel, " Illegal value for absorbtion.\n");
        return 0;
    }
    if (!(luminance >= 0)) {
        errorText(outputChannel, " Illegal value for luminance.\n");
        return 0;
    }
    if (reflectance + absorbtion > 1) {
        errorText(outputChannel, " Reflectance (%g) + absorbtion (%g) must <= 1.0", reflectance,
                  absorbtion);
        return 0;
    }
    // All value checks come before the owner check. A surface with no owner counts as type 0 and
    // passes.
    const int ownerType = surface->owner ? surface->owner->typeCode : 0;
    if (ownerType == kTypePolynet || ownerType == kTypeLuminousBody) {
        errorText(outputChannel, "Surface attribute modification not permitted on this object "
                                 "type with this command.\n");
        return 0;
    }
    surface->reflectance = reflectance;
    surface->absorbtion = absorbtion;
    surface->luminance = luminance;
    surface->diffuse = diffuse;
    outText(outputChannel, "Object %s surface %d: modified.\n",
            objectLabel(surface->owner ? surface->owner->number : 0), surface->number);
    return 1;
}

int modifyHole(SurfaceRecord* surface, double xCentre, double yCentre, double xHalfWidth,
               double yHalfWidth) {
    // Apertures (stops) carry holes from their definition, so they take changes too.
    const int ownerType = surface->owner ? surface->owner->typeCode : 0;
    // An owner of any other type, or no owner (type 0), is refused before the operation word is
    // read.
    if (!typeIn(ownerType, {kTypeMirror, kTypeRaytraceDetector, kTypeAperture})) {
        errorText(outputChannel, "Hole modification apply only to film, stops and mirrors.  "
                                 "Command ingnored.\n");
        return 0;
    }
    const int operation = modifierChoice(kHoleOperations, 0, "hole operation");
    // Delete is taken when chosen, and also when either half-width is non-positive or NaN. It
    // returns 1 even when the surface had no hole.
    if (operation == 1 || !(xHalfWidth > 0) || !(yHalfWidth > 0)) {
        surface->hasHole = 0;
        outText(outputChannel, " The hole has been deleted.\n");
        return 1;
    }
    const double* e = surface->extent;
    // The limits are stored as xmin, xmax, ymin, ymax. Centre (1, 0) with half-widths 2 and 3
    // gives {-1, 3, -3, 3}.
    const double limits[4] = {xCentre - xHalfWidth, xCentre + xHalfWidth, yCentre - yHalfWidth,
                              yCentre + yHalfWidth};
    // The hole must lie within the surface's x and y extents; touching an edge is allowed.
    if (!(limits[0] >= e[0] && limits[1] <= e[1] && limits[2] >= e[2] && limits[3] <= e[3])) {
        errorText(outputChannel, " Hole size too large for surface. Command ignored.\n");
        return 0;
    }
    // The shape word is read only after the size passes.
    const int shape = modifierChoice(kHoleShapes, 0, "hole edge shape");
    const std::string designator = surfaceDesignator(surface);
    // The message is chosen before hasHole is set, so it can tell a new hole from a changed one.
    outText(outputChannel,
            surface->hasHole ? " Hole in surface %s has been modified.\n"
                             : " Hole will be added to surface %s.\n",
            designator.c_str());
    surface->hasHole = 1;
    surface->holeShape = shape == 1 ? 1 : 2;
    std::copy(limits, limits + 4, surface->holeLimits);
    return 1;
}

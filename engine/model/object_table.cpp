/*
 * Owns the table of object records and the surface records hung off them. Records come from zeroed
 * blocks, and a table slot keeps its record after deletion. A freed object's number is negated, so
 * getObject hides it while allocObjectSlot can revive the same record. Surfaces are recycled
 * through a free list. The model version is bumped whenever an object slot is taken or freed. The
 * remaining functions map type and wireframe codes to display text and check an object's defined,
 * placed and activated flags, printing the first rule it breaks.
 */
#include "engine/model/object_table.h"

#include <climits>

#include "command/interpreter/aliases.h"
#include "command/messages/messages.h"
#include "engine/model/model_blocks.h"
#include "engine/model/model_version.h"
#include "engine/surfaces/surface_geometry.h"

ObjectTableState& objectTableState() {
    static ObjectTableState s;
    return s;
}

void resetObjectTable() {
    objectTableState() = ObjectTableState{};
    releaseAllModelBlocks();
}

const char objectKindNames[21][kKindNameChars + 1] = {
    "",
    "lens",
    "mirror",
    "lightsource",
    "lightsource",
    "rod",
    "axis",
    "surface",
    "film",
    "film-r",
    "aperture",
    "cone",
    "ellipsoid",
    "cylinder",
    "polynet",
    "cyllens",
    "",
    "",
    "",
    "",
    "cpc",
};

const char* objectKindName(int typeCode) {
    // Codes 0 to 20 index the name table directly; any other code gets an empty name instead of
    // reading outside it.
    if (typeCode < 0 || typeCode > 20) return "";
    return objectKindNames[typeCode];
}

const char* objectTypeLabel(int typeCode) {
    switch (typeCode) {
    case kTypeLens:
        return "     Lens     ";
    case kTypeMirror:
        return "    Mirror    ";
    case kTypeLuminousBody:
        return "Lumnious Body ";
    case kTypeLightSource:
        return "Light Source  ";
    case kTypeRod:
        return "      Rod     ";
    case kTypeAxis:
        return "     Axis     ";
    case kTypeFilm:
        return "Photo Detector";
    case kTypeRaytraceDetector:
        return "Raytr Detector";
    case kTypeAperture:
        return " Aperture     ";
    case kTypeCone:
        return "     Cone     ";
    case kTypeBarrel:
        return "    Barrel    ";
    case kTypeCylinder:
        return "   Cylinder   ";
    case kTypePolynet:
        return "Polygonal Net ";
    case kTypeCylindricLens:
        return "Cylindric Lens";
    default:
        return "    Unknown   ";
    }
}

const char* wireframeKindName(int kind) {
    switch (kind) {
    case kWireAxes:
        return "axes";
    case kWireXlong:
        return "xlong";
    case kWireFlatMirror:
        return "flatmirr";
    case kWireSingleLens:
        return "singlens";
    case kWireMirror:
        return "mirror";
    case kWireEllipsoid:
        return "elipsoid";
    case kWirePoint:
        return "point";
    case kWireEllipse:
        return "ellipse";
    case kWireCylindricLens:
        return "cyl_lens";
    case kWireCpc:
        return "cpc";
    case kWirePrism:
        return "prism";
    default:
        return "";
    }
}

namespace {
// The next record of the current block of a kind, a new block when the current one is used up.
// The counter stays as it was when no block can be had.
template <class T> T* takeFromBlock(T*& block, int& used) {
    // A block is taken when none is held yet, when its count is 0 or when all kRecordsPerBlock
    // records are handed out. The full block is left as it is, since its records stay in use.
    if (!block || used == 0 || used == kRecordsPerBlock) {
        T* fresh = allocZeroedBlock<T>(kRecordsPerBlock);
        if (!fresh) return nullptr;
        block = fresh;
        used = 0;
    }
    return &block[used++];
}

void countSlot(int index) {
    auto& s = objectTableState();
    ++s.objectCount;
    if (index > s.highestObjectIndex) s.highestObjectIndex = index;
}
} // namespace

// Returns the first slot whose record is missing or freed, so numbering reuses gaps. If slot 3 is
// free while 0 to 2 are live, the record gets number 4. It returns nullptr when every slot is live
// or no block can be had, though the model version has already been bumped.
ObjectRecord* allocObjectSlot() {
    bumpModelVersion();
    auto& s = objectTableState();
    for (int i = 0; i < kMaxObjects; ++i) {
        ObjectRecord* rec = s.objectTable[i];
        if (rec && rec->number > 0) continue;
        if (!rec) {
            rec = takeFromBlock(s.objectBlock, s.objectBlockUsed);
            if (!rec) return nullptr;
            s.objectTable[i] = rec;
        }
        // A revived slot starts like a new one: a left-over bounding sphere or traceable flag
        // would make the intercept pre-test reject hits on the new object.
        *rec = ObjectRecord{};
        rec->number = i + 1;
        countSlot(i);
        return rec;
    }
    return nullptr;
}

void initObjectRecord(ObjectRecord* object) {
    if (!object) return;
    identity4(object->globalToLocal);
    identity4(object->localToGlobal);
    object->pose = ObjectRecord::Pose{};
    object->defined = 1;
    object->activated = 0;
    object->placed = 0;
}

void freeObjectSlot(ObjectRecord* object) {
    if (!object) return;
    bumpModelVersion();
    // Negating instead of clearing hides the object from getObject and lets the record be reused.
    // highestObjectIndex is not lowered here.
    if (object->number > 0) object->number = -object->number;
    object->activated = 0;
    object->surfaceCount = 0;
    object->firstSurface = nullptr;
    object->typeCode = 0;
    object->wireframeKind = 0;
    object->defined = 0;
    --objectTableState().objectCount;
}

// Moves fresh into old's slot so it takes the old number, and parks old's record in fresh's former
// slot. That record is reset and marked freed under the number that slot had. old's surfaces go
// back to the free list first, because the reset drops its surface pointer.
void replaceObjectSlot(ObjectRecord* old, ObjectRecord* fresh) {
    auto& t = objectTableState();
    const int oldIndex = old->number - 1;
    const int freshIndex = fresh->number - 1;
    for (SurfaceRecord* s = old->firstSurface; s;) {
        SurfaceRecord* next = s->next;
        freeSurface(s);
        s = next;
    }
    t.objectTable[static_cast<std::size_t>(oldIndex)] = fresh;
    t.objectTable[static_cast<std::size_t>(freshIndex)] = old;
    *old = ObjectRecord{};
    old->number = -(freshIndex + 1);
    fresh->number = oldIndex + 1;
    --t.objectCount;
    // Only the slot that was taken is given back; a live object below it stays counted.
    if (freshIndex == t.highestObjectIndex) {
        int top = freshIndex - 1;
        // getObject returns null for both empty and freed slots, so the scan stops at the highest
        // live object or at -1.
        while (top >= 0 && !getObject(top))
            --top;
        t.highestObjectIndex = top;
    }
}

ObjectRecord* getObject(int index) {
    if (index < 0 || index >= kMaxObjects) return nullptr;
    ObjectRecord* rec = objectTableState().objectTable[index];
    // A negative number marks a freed slot, which counts as absent.
    if (!rec || rec->number < 0) return nullptr;
    return rec;
}

SurfaceRecord* getSurface(int index, int surfaceNumber) {
    ObjectRecord* object = getObject(index);
    if (!object) return nullptr;
    for (SurfaceRecord* s = object->firstSurface; s; s = s->next)
        if (s->number == surfaceNumber) return s;
    return nullptr;
}

SurfaceRecord* allocSurface() {
    auto& st = objectTableState();
    // Recycled surfaces are used before block records. Either way the record is zero-initialized
    // below, so nothing survives from earlier use.
    SurfaceRecord* s = st.surfaceFreeList;
    if (s) {
        st.surfaceFreeList = s->next;
    } else {
        s = takeFromBlock(st.surfaceBlock, st.surfaceBlockUsed);
        if (!s) return nullptr;
    }
    ++st.surfaceCount;
    *s = SurfaceRecord{};
    return s;
}

void initSurfaceRecord(SurfaceRecord* surface) {
    if (!surface) return;
    identity4(surface->globalToSurface);
    identity4(surface->surfaceToGlobal);
    identity4(surface->surfaceToObject);
    identity4(surface->objectToSurface);
    surface->shapeCode = kShapeNone;
    surface->hasHole = 0;
    surface->next = nullptr;
    surface->typeData = nullptr;
    // New surfaces start with the quadric intercept and normal routines; other shapes must replace
    // them.
    surface->intercept = interceptQuadricSurface;
    surface->normal = quadricNormal;
}

void freeSurface(SurfaceRecord* surface) {
    if (!surface) return;
    auto& st = objectTableState();
    // The surface's own next link is reused for the free list, so it must already be out of its
    // object's chain.
    surface->next = st.surfaceFreeList;
    st.surfaceFreeList = surface;
    --st.surfaceCount;
}

// For each rule, 1 means the flag must be set, 2 means it must be clear and any other value skips
// that check; only the first failure is reported. A freed record still occupies its slot, so it
// reports "not defined" rather than "never defined".
int checkObjectState(int index, int definedRule, int placedRule, int activatedRule) {
    // An index outside the table counts as an empty slot: handlers pass user numbers straight in.
    ObjectRecord* rec =
        index >= 0 && index < kMaxObjects ? objectTableState().objectTable[index] : nullptr;
    const char* message = nullptr;
    if (!rec)
        message = "Object %s never defined.\n";
    else if (definedRule == 1 && !rec->defined)
        message = "Object %s not defined.\n";
    else if (definedRule == 2 && rec->defined)
        message = "Object %s is already defined.\n";
    else if (placedRule == 1 && !rec->placed)
        message = "Object %s not placed in the workbox.\n";
    else if (placedRule == 2 && rec->placed)
        message = "Object %s is already placed in the workbox.\n";
    else if (activatedRule == 1 && !rec->activated)
        message = "Object %s is not activated.\n";
    else if (activatedRule == 2 && rec->activated)
        message = "Object %s is already activated.\n";
    if (!message) return 1;
    // The label shows the 1-based number; at INT_MAX the raw index is passed to avoid signed
    // overflow.
    errorText(outputChannel, message, objectLabel(index < INT_MAX ? index + 1 : index));
    return 0;
}

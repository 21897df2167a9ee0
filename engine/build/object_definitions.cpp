/*
 * Defines a new object from its kind word and holds the helpers that the kind builders share.
 * defineObject takes an object slot, gives every kind but rods and lenses one first surface, and
 * runs the kind's builder. On success it numbers the whole surface chain, attaches the values the
 * builder read as user parameters, and registers the object. A refusal from any builder gives back
 * the chain and the slot and prints "Try again.". The CPC builder can be swapped through
 * setCpcMirrorBuilder and falls back to defineCpcMirror.
 */
#include "engine/build/object_definitions.h"

#include <cstring>

#include "command/interpreter/aliases.h"
#include "command/messages/messages.h"
#include "engine/surfaces/cpc_surfaces.h"
#include "engine/model/current_objects.h"
#include "engine/build/define_support.h"
#include "engine/surfaces/quadrics.h"
#include "engine/model/user_parameters.h"

// The kind words the define command accepts; the " " entry ends the table, as in every keyword
// table here.
const char* const objectTypeWords[] = {"axis",     "lightsource", "film", "detector",
                                       "aperture", "lens",        "rod",  "mirror",
                                       "quadric",  "cavity",      " "};

namespace {

// A function-local static, so the builder in force exists on first use and starts as
// defineCpcMirror.
CpcMirrorBuilder& cpcBuilder() {
    static CpcMirrorBuilder builder = defineCpcMirror;
    return builder;
}

bool is(const char* word, const char* kind) {
    return std::strcmp(word, kind) == 0;
}

// Runs the builder of the kind word. quiet: the kind reports no "Complete.".
bool runBuilder(DefineContext& context, const char* kindWord, bool& quiet) {
    ObjectRecord* object = context.object;
    quiet = false;
    if (is(kindWord, "axis")) {
        object->traceable = 0;
        quiet = true;
        return buildAxis(context);
    }
    if (is(kindWord, "lightsource")) {
        object->traceable = 0;
        quiet = true;
        return buildLightSource(context);
    }
    if (is(kindWord, "mirror")) return buildMirror(context);
    // Both words share one builder. typeCode is set to cylinder before the outcome is known, and
    // kind then refines it only on success.
    if (is(kindWord, "quadric") || is(kindWord, "cavity")) {
        int kind = 0;
        const bool ok = buildQuadricObject(context, kind);
        object->typeCode = kTypeCylinder;
        // The sphere of a refused object would be thrown away with it, after a second message.
        if (!ok) return false;
        // The sphere comes from the first surface's extents. Ellipsoids (kind 0) become barrels
        // and cones (kind 1) become cones; cylinders and eltroughs keep kTypeCylinder.
        boundingSphereFromSurface(object, object->firstSurface);
        if (kind == 0) object->typeCode = kTypeBarrel;
        if (kind == 1) object->typeCode = kTypeCone;
        return true;
    }
    if (is(kindWord, "aperture")) return buildAperture(context);
    if (is(kindWord, "lens")) return buildLens(context);
    if (is(kindWord, "rod")) return buildRod(context);
    if (is(kindWord, "detector")) return buildDetector(context);
    if (is(kindWord, "film")) return buildFilm(context);
    // An unknown kind word counts as a refusal, so defineObject gives back the slot and its
    // surface.
    return false;
}

// Only builders that called readValues leave a count. If the parameter allocation fails, the
// object is still defined but without user parameters.
void attachUsedValues(const DefineContext& context) {
    if (context.valueCount <= 0) return;
    if (allocUserParameters(context.object, context.valueCount, context.valueNames))
        setUserParameters(context.object, numericValues);
}

} // namespace

void setCpcMirrorBuilder(CpcMirrorBuilder builder) {
    // Passing nullptr restores the default builder.
    cpcBuilder() = builder ? builder : defineCpcMirror;
}

int runCpcMirrorBuilder(ObjectRecord* object, SurfaceRecord* surface) {
    return cpcBuilder()(object, surface);
}

int defineObject(const char* kindWord) {
    if (!kindWord) return 0;
    ObjectRecord* object = allocObjectSlot();
    if (!object) {
        errorText(outputChannel, "No more space left for objects.\n");
        return 0;
    }
    initObjectRecord(object);
    // Every kind but axes and light sources can be hit, lenses and rods included.
    object->traceable = 1;
    // Rods and lenses get no surface here; their builders make their own chains.
    if (!is(kindWord, "rod") && !is(kindWord, "lens") &&
        !appendSurfaces(object, 1, "No more space left for surfaces.\n")) {
        freeObjectSlot(object);
        return 0;
    }

    DefineContext context;
    context.object = object;
    bool quiet = false;
    // releaseSurfaces frees the whole chain, including any surfaces the builder appended, before
    // the slot goes back.
    if (!runBuilder(context, kindWord, quiet)) {
        releaseSurfaces(object);
        freeObjectSlot(object);
        outText(outputChannel, "Try again.\n");
        return 0;
    }
    if (!quiet) outText(outputChannel, "Complete.\n");

    // Surfaces are numbered by their place in the chain, so that n.m finds each of them.
    int count = 0;
    // The chain is renumbered and re-owned as a whole, and surfaceCount is recounted, because
    // builders may add or insert surfaces.
    for (SurfaceRecord* s = object->firstSurface; s; s = s->next) {
        s->number = ++count;
        s->owner = object;
    }
    object->surfaceCount = count;
    attachUsedValues(context);

    const int number = object->number;
    noteDefinedObject(number);
    object->defined = 1;
    registerPendingAlias(outputChannel, number);
    outText(outputChannel, "Object %s consisting of %d surface%s has been defined.\n",
            objectLabel(number), count, count == 1 ? "" : "s");
    return number;
}

// ---- shared by the builders ----

void readValues(DefineContext& context, KeywordTable names, int count) {
    getNumericValues(names, count);
    context.valueNames = names;
    context.valueCount = count;
}

// The default is written into the slot, not just returned, so the stored user parameters and later
// reads see the value in force.
double useDefault(int i, double fallback) {
    if (!numericGiven[i]) setNumericValue(i, fallback);
    return numericValues[i];
}

// getModifier gives a position in modifierWords; its text is matched back to the table to get the
// table index. The fallback is returned when no modifier is found or none matches.
int chooseOption(KeywordTable table, const char* label, int fallback) {
    int found = 0, several = 0, index = 0;
    getModifier(table, &found, &several, &index, label);
    if (!found) return fallback;
    for (int i = 0; std::strcmp(table[i], " ") != 0; ++i)
        if (std::strcmp(table[i], modifierWords[index]) == 0) return i;
    return fallback;
}

// The first walk finds the chain's end and length. For a chain of 2 and a count of 3, the new
// surfaces are numbered 3, 4 and 5, and surfaceCount becomes 5.
SurfaceRecord* appendSurfaces(ObjectRecord* object, int count, const char* failMessage) {
    SurfaceRecord* chainEnd = nullptr;
    int position = 0;
    for (SurfaceRecord* s = object->firstSurface; s; s = s->next) {
        chainEnd = s;
        ++position;
    }
    SurfaceRecord* first = nullptr;
    SurfaceRecord* last = chainEnd;
    for (int i = 0; i < count; ++i) {
        SurfaceRecord* s = allocSurface();
        if (!s) {
            // Hand back what this call obtained and cut the chain where it ended before.
            while (first) {
                SurfaceRecord* next = first->next;
                freeSurface(first);
                first = next;
            }
            // The existing chain is cut back at its old end, so the freed surfaces are no longer
            // linked.
            if (chainEnd)
                chainEnd->next = nullptr;
            else
                object->firstSurface = nullptr;
            object->surfaceCount = position;
            errorText(outputChannel, "%s", failMessage);
            return nullptr;
        }
        initSurfaceRecord(s);
        s->owner = object;
        s->number = position + i + 1;
        if (!first) first = s;
        if (last)
            last->next = s;
        else
            object->firstSurface = s;
        last = s;
    }
    object->surfaceCount = position + count;
    return first;
}

void releaseSurfaces(ObjectRecord* object) {
    SurfaceRecord* s = object->firstSurface;
    while (s) {
        SurfaceRecord* next = s->next;
        freeSurface(s);
        s = next;
    }
    object->firstSurface = nullptr;
    object->surfaceCount = 0;
}

// Positions start at 1; an n of zero or less, or one past the end, gives nullptr.
SurfaceRecord* surfaceAt(ObjectRecord* object, int n) {
    int i = 1;
    for (SurfaceRecord* s = object->firstSurface; s; s = s->next, ++i)
        if (i == n) return s;
    return nullptr;
}

// The extent order is xmin, xmax, ymin, ymax, zmin, zmax; the CPC builder writes e[0..5] in the
// same order.
void setExtent(SurfaceRecord* surface, double xmin, double xmax, double ymin, double ymax,
               double zmin, double zmax) {
    double* e = surface->extent;
    e[0] = xmin;
    e[1] = xmax;
    e[2] = ymin;
    e[3] = ymax;
    e[4] = zmin;
    e[5] = zmax;
}

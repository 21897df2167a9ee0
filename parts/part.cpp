/*
 * Implements parts and their surface handles. A part wraps one object record and is built either
 * from the parsed define command, through the default constructor, or from a given object.
 * MakeHandles walks the object's surface chain, gives each surface a handle whose class picks the
 * intercept routine, and points the surface back at that handle. GetObjectMaterialName later
 * follows that back pointer to the part's catalog glass. Placement reads the object's stored pose
 * and re-places the object through activateObject, and UpdateIndices fills the per-wavelength
 * index table.
 */
#include "parts/part.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "command/interpreter/aliases.h"
#include "command/interpreter/parsed_command.h"
#include "command/settings/settings.h"
#include "command/text/number_text.h"
#include "engine/commands/placement_commands.h"
#include "engine/model/current_objects.h"
#include "engine/model/model_version.h"
#include "engine/model/placement.h"
#include "engine/polynet/polynet_intercept.h"
#include "engine/surfaces/cpc_surfaces.h"
#include "engine/surfaces/surface_geometry.h"
#include "parts/part_list.h"

// The order follows the SourceKind values 0 to 4, so a part's sourceKind indexes this array
// directly.
const char* const sourceKindWords[5] = {"custom", "iesna", "gridsrc", "pixsrc", "standard"};

int CSurfaceHandle::Intersect(const Vec3& point, Vec3& direction, double& distance) {
    return surfaceIntercept(surface, point, direction, distance);
}

int CSurfaceHandle::SetChild(ScattererPtr newChild) {
    child = std::move(newChild);
    return child ? 1 : 0;
}

int CCpcSurfaceHandle::Intersect(const Vec3& point, Vec3& direction, double& distance) {
    return cpc_intercept(surface, point, direction, distance);
}

int CPolynetSurfaceHandle::Intersect(const Vec3& point, Vec3& direction, double& distance) {
    return polynetIntercept(surface, point, direction, distance);
}

// Each quote is written twice, so a"b becomes "a""b".
std::string quotedText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// A function-local static, so there is one shared name for the whole program, made on first use.
std::string& partNameOverride() {
    static std::string name;
    return name;
}

void resetPartWriterState() {
    partNameOverride().clear();
}

// Object numbers are 1-based and table slots 0-based, as in DefinePart. With no object defined yet
// (zero), the part has null geometry and no handles, but it still takes the define command.
CPart::CPart() : CPart(lastDefinedObject > 0 ? getObject(lastDefinedObject - 1) : nullptr) {
    TakeDefineCommand();
}

CPart::CPart(ObjectRecord* object) : geometry(object), madeAt(modelVersion()) {
    MakeHandles();
}

// The surfaces are not touched: a part goes with its object (delete), after every object
// (a new model), or after the model's memory itself (tests), and a surface is zeroed when it is
// handed out again.
CPart::~CPart() = default;

// A surface's back pointer is cleared only while it still points at one of this part's old
// handles, so a surface already bound to another handle keeps it. With no surfaces the part ends
// with no handles and its kind name is left as it was.
void CPart::MakeHandles() {
    for (auto& h : handles)
        if (h->surface && h->surface->surfaceHandle == h.get()) h->surface->surfaceHandle = nullptr;
    handles.clear();
    if (!geometry || !geometry->firstSurface) return;
    kindName = objectKindName(geometry->typeCode);
    for (SurfaceRecord* s = geometry->firstSurface; s; s = s->next) {
        std::unique_ptr<CSurfaceHandle> h;
        // Only the first surface of a CPC gets the CPC intercept; its other surfaces fall through
        // to the plain handle. Polygon nets are chosen by kind name instead.
        if (geometry->typeCode == kTypeCpc && s == geometry->firstSurface)
            h = std::make_unique<CCpcSurfaceHandle>(s, this);
        else if (kindName == "polynet")
            h = std::make_unique<CPolynetSurfaceHandle>(s, this);
        else
            h = std::make_unique<CSurfaceHandle>(s, this);
        // The back pointer lets code holding only a surface reach its handle and part.
        s->surfaceHandle = h.get();
        h->holeAsDefined.hasHole = s->hasHole;
        h->holeAsDefined.shape = s->holeShape;
        std::copy(std::begin(s->holeLimits), std::end(s->holeLimits), h->holeAsDefined.limits);
        handles.push_back(std::move(h));
    }
}

// Reads the interpreter's global parse results, so it must run while the define command is still
// the current one. The material modifier is left out of both paths.
void CPart::TakeDefineCommand() {
    definePath = commandWord;
    defineCommandPath = commandWord;
    definedVertexOrigin = sphLensVertex;
    modifierCount = ::modifierCount;
    for (int i = 0; i < ::modifierCount; ++i) {
        if (std::strcmp(modifierWords[i], "material") == 0) continue;
        definePath += "/";
        definePath += modifierWords[i];
        defineCommandPath += "/";
        defineCommandPath += modifierWords[i];
        // A modifier's value (a doublet's glass) is part of what made the object.
        if (modifierHasValue[i]) defineCommandPath += "=" + quotedText(quotedStrings[i]);
    }
    // Example: values given at positions 0 and 3 give lastGiven 3, so at least 4 values; a
    // template count of 6 raises it to 6.
    int lastGiven = -1;
    for (int i = 0; i < kDefineValues; ++i)
        if (numericGiven[i]) lastGiven = i;
    defineValueCount = std::max(defineTemplateCount(definePath), lastGiven + 1);
    // Given values are kept, values up to the count come from the definition's defaults, and the
    // rest are zeroed.
    for (int i = 0; i < kDefineValues; ++i) {
        if (numericGiven[i])
            defineValues[i] = numericValues[i];
        else if (i < defineValueCount)
            // A value the command did not give is the one the definition used, as a dialog
            // shows it.
            defineValues[i] = readCDouble(generalText(numericValues[i]).c_str(), nullptr);
        else
            defineValues[i] = 0;
    }
}

// Example: n = 1 returns handles[0]; 0 or a number past the count returns null.
CSurfaceHandle* CPart::GetSurfaceHandle(int n) {
    if (n < 1 || n > surfaceCount()) return nullptr;
    return handles[static_cast<std::size_t>(n - 1)].get();
}

int CPart::GetPlacement(CPlacementInfo& info) {
    if (!geometry) return 0;
    // Cleared first, so nothing from an earlier use of info survives.
    info = CPlacementInfo{};
    // The pose the matrices were built from: written out, it rebuilds them to the last bit.
    const ObjectRecord::Pose& pose = geometry->pose;
    info.x = pose.x;
    info.y = pose.y;
    info.z = pose.z;
    info.alpha = pose.alpha;
    info.beta = pose.beta;
    info.gamma = pose.gamma;
    // Every surface inside another object overwrites the number, so the last such surface in the
    // chain decides the reference.
    for (SurfaceRecord* s = geometry->firstSurface; s; s = s->next) {
        // A link among the object's own surfaces (a doublet's cemented face) names no container.
        if (!s->inside || !s->inside->owner || s->inside->owner == geometry) continue;
        info.referenceNumber = s->inside->owner->number;
    }
    if (info.referenceNumber != 0) info.referenceName = objectLabel(info.referenceNumber);
    return 1;
}

int CPart::WritePlacementRelative(const CPlacementInfo& info, int write) {
    if (!geometry) return 0;
    // Both flags are cleared before activateObject, so the object is placed again from scratch.
    geometry->placed = 0;
    geometry->activated = 0;
    activateObject(geometry->number, info.x, info.y, info.z, info.alpha, info.beta, info.gamma,
                   info.referenceNumber);
    if (write) {
        // The log gets a remove and then place/rotations under the part's own name, so a replay
        // repeats the move.
        outText(logChannel, "# > adjust placement\nremove %s\n", name.c_str());
        outText(logChannel, "place/rotations %s%s %s\n", name.c_str(),
                numberWords({info.x, info.y, info.z, info.alpha, info.beta, info.gamma}).c_str(),
                info.referenceName.c_str());
    }
    return 1;
}

int CPart::WritePlacement(const CPlacementInfo& info) {
    return WritePlacementRelative(info, 1);
}

int CPart::Activate() {
    // Without geometry the message is still written and 1 is returned.
    if (geometry) geometry->activated = 1;
    outText(outputChannel, "Part activated.\n");
    return 1;
}

int CPart::Deactivate() {
    if (geometry) geometry->activated = 0;
    outText(outputChannel, "Part deactivated.\n");
    return 1;
}

int CPart::UpdateIndices() {
    if (catalogGlass) {
        long adjusted = 0;
        for (int i = 0; i < kWavelengthSlots; ++i) {
            // Only slots with a positive weight are computed; a NaN weight also fails the test and
            // is skipped.
            if (!(weightTable[i] > 0)) continue;
            double w = 0;
            // w receives the wavelength actually used; when it differs from the table's, the slot
            // is counted as adjusted.
            indices[i] = glassIndexAt(*catalogGlass, wavelengthTable[i], w);
            if (w != wavelengthTable[i]) ++adjusted;
            if (indices[i] < -98)
                outText(outputChannel, "Error calculating glass refractive index\n");
        }
        if (adjusted > 0)
            outText(outputChannel,
                    "In %ld materials the wavelength had to be adjusted\tto be in the valid "
                    "range.\n",
                    adjusted);
        // Returns 2 even when some index could not be computed.
        return 2;
    }
    if (!geometry || !geometry->firstSurface) return 0;
    // Every slot, weighted or not, gets the first surface's index.
    for (double& n : indices)
        n = geometry->firstSurface->index;
    return 1;
}

std::string partNameStem(int typeCode, int number) {
    // A kind name shorter than four characters is taken whole, for example "cpc" and 3 give
    // "cpc3".
    return std::string(objectKindName(typeCode)).substr(0, 4) + std::to_string(number);
}

std::string MakePartName(CPartList& list, const ObjectRecord* object) {
    if (!object) return std::string();
    std::string name = partNameStem(object->typeCode, object->number);
    // The name becomes an alias too, which an alias of that name would refuse.
    while (list.FindPart(name) || aliasFindByName(name.c_str()))
        name += 'x';
    return name;
}

bool GetObjectMaterialName(std::string& name, const SurfaceRecord* surface) {
    // Follows the surface's back pointer to its handle and then to the owning part.
    if (!surface || !surface->surfaceHandle) return false;
    const CPart* part = surface->surfaceHandle->part;
    if (!part || !part->catalogGlass) return false;
    name = glassName(*part->catalogGlass);
    return true;
}

/*
 * Runs the polynet command: polynetCommand reads the define plane, confirm and operation modifiers
 * and hands each operation to its own step. start and belt make a net and its object through
 * beginConstruction, record the net in the started list and leave a part request. polygon, chain,
 * point, vertex, close, trim, thick, locus and finish then work on the construction held in the
 * single polynetCommandState. Before any of these steps, polynetUnderConstruction checks that the
 * construction still belongs to a live net object of the current model blocks. trimChainPending
 * and trimChainOpen turn the next chain, point and vertex steps toward a trim chain.
 */
#include "engine/commands/polynet_command.h"

#include <cstring>

#include "command/interpreter/aliases.h"
#include "command/interpreter/command_table.h"
#include "command/interpreter/parsed_command.h"
#include "command/interpreter/reader.h"
#include "engine/model/current_objects.h"
#include "engine/model/model_blocks.h"
#include "engine/model/model_version.h"
#include "engine/model/placement.h"
#include "engine/polynet/facet_hierarchy.h"
#include "engine/polynet/polynet_dump.h"
#include "engine/polynet/polynet_extrude.h"
#include "engine/polynet/polynet_facets.h"
#include "engine/polynet/polynet_intercept.h"
#include "engine/polynet/polynet_trim.h"
#include "engine/surfaces/surface_geometry.h"

namespace {

// Like every word table here, it ends in a blank entry.
const char* const kPlaneTable[] = {"xypolar", "xzpolar", "yzpolar", " "};
const char* const kConfirmTable[] = {"confirm", " "};
const char* const kOperationTable[] = {"start",  "finish", "polygon", "chain", "close", "normalize",
                                       "silent", "modify", "trim",    "belt",  "point", "vertex",
                                       "output", "thick",  "locus",   " "};
const char* const kTrimTable[] = {"begin", "end", "inside", "outside", " "};

// The order is the one createPolynetObject reads: reflectance, absorbtion, luminance, diffuse,
// luminence, absorbtivity, index.
const char* const kStartValues[] = {"reflect", "absorbtion", "lumina", "diffuse",
                                    "volumin", "volabsor",   "index",  " "};
const char* const kBeltValues[] = {"radius", "heightrad", "nfacets", " "};
const char* const kObjectValue[] = {"object", " "};
const char* const kModifyValues[] = {"object", "polygon", "reflect", "absorbtion", " "};
const char* const kFacetValues[] = {"reflect", "absorbtion", " "};
const char* const kPointValues[] = {"x", "y", "z", " "};
const char* const kVertexValues[] = {"point", "chain", "polygon", " "};
const char* const kThickValues[] = {"thickness", " "};

constexpr double kDefaultIndex = 1.33;
// The upper bound on the facets of a belt, checked before anything is allocated.
constexpr int kMaxBeltFacets = 100000;

const char* const kNoMemory = "Not enough memory for polygon.\n";

// Fills the first `count` numeric values by position and by name.
void readValues(const char* const* names, int count) {
    // Fills numericValues and numericGiven, which valueOr, countValue and the steps below read.
    getNumericValues(names, count);
}

// The typed value when one was given, else the fallback; e.g. a belt given only radius 50 gets
// valueOr(1, 0.25) = 0.25 and so a height of 12.5.
double valueOr(int i, double fallback) {
    return numericGiven[i] ? numericValues[i] : fallback;
}

// A 1-based number from a value; 0 for anything below 1 or out of range.
int countValue(double v) {
    // The negated test also rejects NaN, and the upper bound keeps the cast within int; e.g. 3.9
    // gives 3, while 0.5 and -2 give 0.
    if (!(v >= 1 && v < 2147483647.0)) return 0;
    return static_cast<int>(v);
}

// An object number from a value, rounded as object numbers are.
int objectValue(double v) {
    // The small bias lets a value just under a whole number count as that number: 2.9995 becomes
    // 3.0005 and then 3.
    return countValue(v + 0.001);
}

bool say(const PolynetCommandState& st) {
    return !st.silent;
}

// The polygon net of an existing object (possibly none yet), with the object errors of the net
// operations; false when the object does not exist or is not a net.
bool existingNet(int number, PolynetRecord*& net) {
    // Object numbers are 1-based and slots 0-based; a number below 1 reads as "Object not found".
    const ObjectRecord* o = number >= 1 ? getObject(number - 1) : nullptr;
    if (!o) {
        errorText(outputChannel, "Object not found.\n");
        return false;
    }
    if (o->typeCode != kTypePolynet) {
        errorText(outputChannel, "This object is not a polygonal object.\n");
        return false;
    }
    // The net is the type data of the first surface, where createPolynetObject puts it; an object
    // with no surface still returns true, with net set to nullptr.
    net = o->firstSurface ? static_cast<PolynetRecord*>(o->firstSurface->typeData) : nullptr;
    return true;
}

void printComplete(const PolynetRecord* net) {
    outText(outputChannel, "Polynet complete. Radius %lf, center = %lf %lf %lf\n", net->radius,
            net->centroid.x, net->centroid.y, net->centroid.z);
}

// A net counts as non-empty only when some polygon has at least one chain; a polygon with no chain
// does not count.
bool hasFacetWithChain(const PolynetRecord* net) {
    for (const PolygonRecord* p = net->firstPolygon; p; p = p->nextPolygon)
        if (p->firstContour) return true;
    return false;
}

// Starts the construction of `net` on a new object; reports and returns 0 when the name is an
// alias in use or the object cannot be made.
int beginConstruction(PolynetCommandState& st, PolynetRecord* net, int plane,
                      const double values[7]) {
    // A net deleted while under construction takes its unfinished trim with it.
    polynetUnderConstruction();
    // The net is already built at this point; when no object can be had, nothing is registered and
    // the state is left as it was.
    ObjectRecord* object = createPolynetObject(net, values);
    if (!object) {
        errorText(outputChannel, "Out of memory for polygon.\n");
        return 0;
    }
    registerPendingAlias(outputChannel, object->number);
    noteDefinedObject(object->number);
    // Clearing the whole construction first means no polygon, chain or vertex of an earlier net
    // carries over into this one.
    st.building = PolynetConstruction{};
    st.building.net = net;
    st.building.object = object;
    st.building.objectNumber = object->number;
    // polynetUnderConstruction compares this generation with the current one, so a construction
    // started in an earlier set of model blocks is dropped.
    st.building.generation = modelBlockGeneration();
    // These are the defaults of every facet that opPolygon makes without its own reflect or
    // absorbtion.
    st.building.facetReflect = values[0];
    st.building.facetAbsorbtion = values[1];
    // A trim chain counted or opened for an earlier net must not capture the new net's points.
    st.trimChainPending = st.trimChainOpen = 0;
    // Read once by takePolynetPartRequest; polynetCommand clears it at the start of each command.
    st.partRequest = {object->number, plane};
    // The label at this moment is the name kept for replay, and the order of these entries is the
    // order in which a replay makes the nets.
    st.started.push_back(StartedNet{objectLabel(object->number), object->number});
    if (say(st)) outText(outputChannel, "Polynet started.\n");
    return 1;
}

// start and belt are refused when the reader reports an expanded alias in this command.
bool aliasInUse() {
    if (!readerState().aliasExpanded) return false;
    errorText(outputChannel, "Object name alias is already in use.  Use a different name.\n");
    return true;
}

int opStart(PolynetCommandState& st, int plane) {
    // Values are read before the alias check, so both come from the same parsed command.
    readValues(kStartValues, 7);
    if (aliasInUse()) return 0;
    double values[7];
    // Every start value but the index defaults to 0, and the index defaults to 1.33; "start
    // reflect 0.4" gives {0.4, 0, 0, 0, 0, 0, 1.33}.
    for (int i = 0; i < 7; ++i)
        values[i] = valueOr(i, i == 6 ? kDefaultIndex : 0);
    PolynetRecord* net = allocPolynet();
    if (!net) {
        errorText(outputChannel, "Not enough memory for polynet.\n");
        return 0;
    }
    return beginConstruction(st, net, plane, values);
}

// The centroid and radius are computed before setPolynetBoundingSphere, which copies both to the
// object; ending the construction afterwards makes later building steps report "No polynet
// started".
void finishNet(PolynetCommandState& st, int confirm) {
    PolynetRecord* net = st.building.net;
    polynetCentroid(net);
    polynetRadius(net);
    setPolynetBoundingSphere(st.building.object, net);
    polynetFacetsChanged(net);
    printComplete(net);
    if (confirm) polynetDump(net, outputChannel);
    endPolynetConstruction();
}

int opBelt(PolynetCommandState& st, int plane, int confirm) {
    // Defaults are a radius of 100, a height of a quarter of the radius and 36 facets; "belt
    // radius 40" gives a height of 10 with 36 facets.
    readValues(kBeltValues, 3);
    double radius = valueOr(0, 100);
    double height = valueOr(1, 0.25) * radius;
    double facets = valueOr(2, 36);
    // A negative or NaN height becomes 0.
    if (!(height > 0)) height = 0;
    // NaN is rejected too; a fractional count is cut down by the cast below, e.g. 12.7 facets
    // gives 12.
    if (!(facets >= 1 && facets <= kMaxBeltFacets)) {
        errorText(outputChannel, "Belt needs 1 to %d facets. Command ignored.\n", kMaxBeltFacets);
        return 0;
    }
    if (aliasInUse()) return 0;
    PolynetRecord* net = allocPolynet();
    if (!net) {
        errorText(outputChannel, "Not enough memory for polynet.\n");
        return 0;
    }
    // The band is built before its object, so that a failure leaves the model as it was.
    if (!polynetBuildBelt(net, plane == kPolarNone ? kPolarXY : plane, radius, height,
                          static_cast<int>(facets))) {
        errorText(outputChannel, kNoMemory);
        return 0;
    }
    // A belt's object gets no start values from the command: everything is 0 except the default
    // index.
    const double defaults[7] = {0, 0, 0, 0, 0, 0, kDefaultIndex};
    if (!beginConstruction(st, net, plane, defaults)) return 0;
    // A belt is finished within the same command, so it is never left under construction.
    finishNet(st, confirm);
    return 1;
}

int opOutput() {
    // With a net under construction, that net is dumped and any object number given is ignored.
    if (PolynetRecord* net = polynetUnderConstruction()) {
        polynetDump(net, outputChannel);
        return 1;
    }
    readValues(kObjectValue, 1);
    PolynetRecord* net = nullptr;
    // Without an object number the number is 0, which reads as "Object not found".
    if (!existingNet(numericGiven[0] ? objectValue(numericValues[0]) : 0, net)) return 0;
    polynetDump(net, outputChannel);
    return 1;
}

// A step that addresses a net by `number` (a number or a name as typed): notes the nets of the
// step whose replay from the saved polynet lines would act on another net.
void noteAddressedNet(int number) {
    // target is the live entry that has this object number now; when several match, the last one
    // is kept.
    std::vector<StartedNet>& started = polynetCommandState().started;
    StartedNet* target = nullptr;
    for (StartedNet& n : started)
        if (!n.deleted && n.number == number) target = &n;
    StartedNet* replayed = nullptr;
    // By name, a replay finds the same entry only while its stored name still matches the current
    // label, so a renamed net has no replayed entry.
    if (readerState().aliasExpanded) {
        // By name: the replay knows every net by the name it was started under.
        if (target && target->name == objectLabel(number)) replayed = target;
    } else if (number >= 1 && static_cast<std::size_t>(number) <= started.size()) {
        // By number, a replay gives number n to the n-th net started; e.g. with nets started as
        // objects 1 and 3, number 2 addresses the net now numbered 3.
        replayed = &started[static_cast<std::size_t>(number - 1)];
    }
    // The flags are set only when the net addressed now and the net a replay would address differ,
    // and each of the two is flagged.
    if (replayed == target) return;
    if (target) target->replayedElsewhere = true;
    if (replayed) replayed->replayedElsewhere = true;
}

int opModify() {
    readValues(kModifyValues, 4);
    PolynetRecord* net = nullptr;
    // The net is noted before it is checked, so a step refused below is noted too; object and
    // polygon both default to 1.
    noteAddressedNet(objectValue(valueOr(0, 1)));
    if (!existingNet(objectValue(valueOr(0, 1)), net)) return 0;
    PolygonRecord* p = polynetFindPolygon(net, countValue(valueOr(1, 1)));
    if (!p) return 0;
    // Only the values given change; unlike opPolygon, there is no check on their sum here.
    if (numericGiven[2]) p->reflectance = numericValues[2];
    if (numericGiven[3]) p->absorbtion = numericValues[3];
    return 1;
}

int opNormalize() {
    readValues(kObjectValue, 1);
    // Object 1 is the default; the result is whatever polynetCheckNormals returns.
    noteAddressedNet(objectValue(valueOr(0, 1)));
    return polynetCheckNormals(objectValue(valueOr(0, 1)));
}

int opPolygon(PolynetCommandState& st) {
    readValues(kFacetValues, 2);
    // Values not given come from the net's start values saved by beginConstruction.
    double reflect = valueOr(0, st.building.facetReflect);
    double absorb = valueOr(1, st.building.facetAbsorbtion);
    PolygonRecord* p = allocPolygon();
    if (!p) {
        errorText(outputChannel, kNoMemory);
        return 0;
    }
    // A sum outside 0..1 is only warned about; the facet is still made with these values.
    if (reflect + absorb < 0 || reflect + absorb > 1)
        errorText(outputChannel, "Unrealistic values of reflect and absorption.\n");
    p->reflectance = reflect;
    p->absorbtion = absorb;
    appendPolygon(st.building.net, p);
    st.building.polygon = p;
    // The new facet has no chain yet, so points are refused until a chain step.
    st.building.chain = nullptr;
    if (say(st)) outText(outputChannel, "Polygon facet commenced.\n");
    return 1;
}

int opChain(PolynetCommandState& st) {
    // After trim inside or outside, the next chain step opens that trim chain instead of adding a
    // contour, and needs no current polygon.
    if (st.trimChainPending) {
        st.trimChainPending = 0;
        st.trimChainOpen = 1;
    } else {
        if (!st.building.polygon) {
            errorText(outputChannel, "No polygon started. Command ignored.\n");
            return 0;
        }
        ContourNode* c = allocContour();
        if (!c) {
            errorText(outputChannel, kNoMemory);
            return 0;
        }
        appendContour(st.building.polygon, c);
        st.building.chain = c;
    }
    if (say(st)) outText(outputChannel, "Polygonal facet chain commenced.\n");
    return 1;
}

// Appends a point to the open trim chain or, else, as a new vertex node to the current chain.
int addPoint(PolynetCommandState& st, PolyPoint* point) {
    // While a trim chain is open, points go to it and never to the facet chain.
    if (st.trimChainOpen) {
        if (!polynetTrimChainAdd(point)) {
            errorText(outputChannel, kNoMemory);
            return 0;
        }
        return 1;
    }
    VertexNode* v = allocVertexNode();
    if (!v) {
        errorText(outputChannel, kNoMemory);
        return 0;
    }
    // The node refers to the point and takes no copy of it, so the vertex step can give several
    // nodes the same point.
    v->point = point;
    appendVertex(st.building.chain, v);
    st.building.vertex = v;
    return 1;
}

bool hasChainForPoints(const PolynetCommandState& st) {
    if (st.trimChainOpen || st.building.chain) return true;
    errorText(outputChannel, "No polygon chain started. Command ignored.\n");
    return false;
}

int opPoint(PolynetCommandState& st) {
    readValues(kPointValues, 3);
    if (!hasChainForPoints(st)) return 0;
    PolyPoint* q = allocPolyPoint();
    if (!q) {
        errorText(outputChannel, kNoMemory);
        return 0;
    }
    *q = {valueOr(0, 0), valueOr(1, 0), valueOr(2, 0)};
    return addPoint(st, q);
}

int opVertex(PolynetCommandState& st) {
    readValues(kVertexValues, 3);
    if (!hasChainForPoints(st)) return 0;
    // The point number has no default; chain and polygon default to 1, so "vertex point 3 polygon
    // 2" takes the third vertex of the first chain of the second polygon.
    if (!numericGiven[0]) {
        errorText(outputChannel, "Need a point number.\n");
        return 0;
    }
    // Polygons are looked up in the net under construction, including the facet being built.
    const PolygonRecord* p = polygonAt(st.building.net, countValue(valueOr(2, 1)));
    if (!p) {
        errorText(outputChannel, "Bad polygon #.\n");
        return 0;
    }
    const ContourNode* c = contourAt(p, countValue(valueOr(1, 1)));
    if (!c) {
        errorText(outputChannel, "Bad chain #.\n");
        return 0;
    }
    const VertexNode* v = vertexAt(c, countValue(numericValues[0]));
    if (!v) {
        errorText(outputChannel, "Bad vertex #.\n");
        return 0;
    }
    return addPoint(st, v->point);
}

int opClose(PolynetCommandState& st) {
    // An open trim chain is closed first; the facet being built stays open.
    if (st.trimChainOpen) {
        st.trimChainOpen = 0;
        polynetTrimChainClose();
        return 1;
    }
    PolygonRecord* p = st.building.polygon;
    // With no facet, or a facet with no chain, close does nothing and reports success; such a
    // facet stays current.
    if (!p || !p->firstContour) return 1;
    polynetPreparePolygon(p);
    if (st.thickness > 0) {
        // The facet was appended to the net, so lastPolygon is non-null; every polygon that
        // thickening appends comes after it.
        PolygonRecord* before = st.building.net->lastPolygon;
        if (!polynetThickenPolygon(st.building.net, p, st.thickness)) {
            errorText(outputChannel, kNoMemory);
            return 0;
        }
        polynetPreparePolygon(p); // moved and reversed
        for (PolygonRecord* q = before->nextPolygon; q; q = q->nextPolygon)
            polynetPreparePolygon(q);
    }
    // After a close, a point needs a new polygon and chain.
    st.building.polygon = nullptr;
    st.building.chain = nullptr;
    if (say(st)) outText(outputChannel, "Polygonal facet closed.\n");
    return 1;
}

int opTrim(PolynetCommandState& st) {
    int found = 0, several = 0, index = 0;
    getModifier(kTrimTable, &found, &several, &index, "trimming");
    if (!found) {
        errorText(outputChannel, "Polynet operation not given. Command ignored.\n");
        return 0;
    }
    const char* word = modifierWords[index];
    // begin and end clear both trim flags, so a chain left pending or open by an earlier trim is
    // dropped.
    if (std::strcmp(word, "begin") == 0) {
        polynetTrimBegin();
        st.trimChainPending = st.trimChainOpen = 0;
    } else if (std::strcmp(word, "end") == 0) {
        polynetTrimListChains(st.building.net);
        polynetTrimEnd();
        st.trimChainPending = st.trimChainOpen = 0;
    } else {
        st.trimChainOpen = 0;
        // Any other word is inside or outside; the value returned becomes the pending flag that
        // the next chain step turns into an open trim chain.
        st.trimChainPending = polynetTrimChainBegin(std::strcmp(word, "inside") == 0);
    }
    if (say(st)) outText(outputChannel, "Polygon %s.\n", word);
    return 1;
}

int opThick(PolynetCommandState& st) {
    readValues(kThickValues, 1);
    double t = valueOr(0, 0);
    // Zero, a negative value or no value turns thickening off for the facets closed later.
    st.thickness = t > 0 ? t : 0;
    // Printed even in silent mode.
    outText(outputChannel, "Polygonal thickness: %f.\n", st.thickness);
    return 1;
}

// The point and node are not appended to any chain; the node is held only as the construction's
// current vertex, and no chain is needed first.
int opLocus(PolynetCommandState& st) {
    readValues(kPointValues, 3);
    PolyPoint* q = allocPolyPoint();
    VertexNode* v = q ? allocVertexNode() : nullptr;
    if (!v) {
        errorText(outputChannel, kNoMemory);
        return 0;
    }
    *q = {valueOr(0, 0), valueOr(1, 0), valueOr(2, 0)};
    v->point = q;
    st.building.vertex = v;
    return 1;
}

int opFinish(PolynetCommandState& st, int confirm) {
    // A net whose polygons have no chains is refused and stays under construction.
    if (!hasFacetWithChain(st.building.net)) {
        errorText(outputChannel,
                  "This polynet contains no polygons, is void, and should be deleted.\n");
        outText(outputChannel,
                "The probable cause is importing an IGES file with no surface entities.\n");
        return 0;
    }
    finishNet(st, confirm);
    return 1;
}

} // namespace

PolynetCommandState& polynetCommandState() {
    // One function-local instance holds the state for the whole program.
    static PolynetCommandState s;
    return s;
}

const std::vector<StartedNet>& startedNets() {
    return polynetCommandState().started;
}

void forgetStartedNets() {
    polynetCommandState().started.clear();
}

void noteNetDeleted(int number) {
    // Deleted entries stay in the list, so replay order and later numbers by position keep
    // holding; an entry already marked keeps its first deletion version.
    for (StartedNet& n : polynetCommandState().started)
        if (!n.deleted && n.number == number) {
            n.deleted = true;
            n.deletedAt = modelVersion();
        }
}

void resetPolynets() {
    // The started list is cleared along with the rest of the command state.
    polynetCommandState() = PolynetCommandState{};
    resetPolynetTrim();
    resetPolynetAllocators();
    resetPolynetTraceState();
    resetFacetHierarchies();
}

PolynetPartRequest takePolynetPartRequest() {
    // Taking the request leaves an empty one behind, with object number 0.
    PolynetPartRequest request = polynetCommandState().partRequest;
    polynetCommandState().partRequest = PolynetPartRequest{};
    return request;
}

PolynetRecord* polynetUnderConstruction() {
    auto& b = polynetCommandState().building;
    if (!b.net) return nullptr;
    // When the model-block generation has changed, the slot is not looked up at all and the
    // construction is dropped.
    const ObjectRecord* o =
        b.generation == modelBlockGeneration() ? getObject(b.objectNumber - 1) : nullptr;
    // The slot must still be this very record, of the net type, with this net on its first
    // surface; any other case ends the construction and the trim.
    if (!o || o != b.object || o->typeCode != kTypePolynet || !o->firstSurface ||
        o->firstSurface->typeData != b.net) {
        endPolynetConstruction();
        resetPolynetTrim();
        return nullptr;
    }
    return b.net;
}

void releaseDeletedPolynet(PolynetRecord* net) {
    if (!net) return;
    // Nothing may go on building on, or trimming, records about to be handed out again.
    if (polynetCommandState().building.net == net) endPolynetConstruction();
    // A trim begun but not yet tied to any net is reset too.
    if (polynetTrimState().net == net || (polynetTrimState().begun && !polynetTrimState().net))
        resetPolynetTrim();
    dropFacetHierarchy(net);
    releasePolynet(net);
}

void endPolynetConstruction() {
    auto& st = polynetCommandState();
    st.building = PolynetConstruction{};
    st.trimChainPending = st.trimChainOpen = 0;
}

ObjectRecord* createPolynetObject(PolynetRecord* net, const double v[7]) {
    // The surface comes first; when no slot is left it is freed again, so a failure changes
    // nothing.
    SurfaceRecord* s = allocSurface();
    if (!s) return nullptr;
    ObjectRecord* o = allocObjectSlot();
    if (!o) {
        freeSurface(s);
        return nullptr;
    }
    initObjectRecord(o);
    o->typeCode = kTypePolynet;
    o->wireframeKind = kWirePrism;
    o->traceable = 1;
    initSurfaceRecord(s);
    s->number = 1;
    s->owner = o;
    s->shapeCode = kShapeLinearNormal;
    // A ray meeting a facet against its (outward) normal enters the net's medium.
    s->side = -1;
    // The start values go to reflectance, absorbtion, luminance, diffuse, luminence, absorbtivity
    // and index, in that order.
    s->reflectance = v[0];
    s->absorbtion = v[1];
    s->luminance = v[2];
    s->diffuse = v[3];
    s->luminence = v[4];
    s->absorbtivity = v[5];
    s->index = v[6];
    s->typeData = net;
    // Rays meet the net through polynetIntercept on its single surface, numbered 1.
    s->intercept = polynetIntercept;
    o->firstSurface = s;
    o->surfaceCount = 1;
    return o;
}

void setPolynetBoundingSphere(ObjectRecord* object, PolynetRecord* net) {
    if (!object || !net) return;
    object->referencePoint = net->centroid;
    object->boundingRadius = net->radius;
    // Only a placed object needs setobj now; the centroid serves as the local reference point.
    if (object->placed) setobj(object);
}

int polynetCommand() {
    auto& st = polynetCommandState();
    // Cleared first, so a command that makes no net leaves object number 0 for the part list.
    st.partRequest = PolynetPartRequest{};
    int found = 0, several = 1, index = 0;
    getModifier(kPlaneTable, &found, &several, &index, "define");
    if (found && several) {
        errorText(outputChannel, "Multiple define modifiers not permitted.");
        return 0;
    }
    int plane = kPolarNone;
    if (found) {
        const char* w = modifierWords[index];
        // Any define word other than xypolar and xzpolar selects the yz polar plane.
        plane = std::strcmp(w, "xypolar") == 0   ? kPolarXY
                : std::strcmp(w, "xzpolar") == 0 ? kPolarXZ
                                                 : kPolarYZ;
    }
    int confirm = 0;
    several = 0;
    getModifier(kConfirmTable, &confirm, &several, &index, "confirm");
    several = 0;
    getModifier(kOperationTable, &found, &several, &index, "polygon");
    if (!found) {
        errorText(outputChannel, "Polynet operation not given. Command ignored.\n");
        return 0;
    }
    const std::string op = modifierWords[index];

    // silent toggles each time, and its message is printed whichever way it goes.
    if (op == "silent") {
        st.silent = !st.silent;
        outText(outputChannel, "Polynet echo %s\n", st.silent ? "silent" : "");
        return 1;
    }
    // These operations need no net under construction; start and belt put a new construction in
    // building without finishing any earlier one.
    if (op == "output") return opOutput();
    if (op == "modify") return opModify();
    if (op == "normalize") return opNormalize();
    if (op == "start") return opStart(st, plane);
    if (op == "belt") return opBelt(st, plane, confirm);

    // Every later operation needs a live construction; this call also drops one whose object is
    // gone.
    if (!polynetUnderConstruction()) {
        errorText(outputChannel, "No polynet started. Command ignored.\n");
        return 0;
    }
    if (op == "polygon") return opPolygon(st);
    if (op == "chain") return opChain(st);
    if (op == "point") return opPoint(st);
    if (op == "vertex") return opVertex(st);
    if (op == "close") return opClose(st);
    if (op == "trim") return opTrim(st);
    if (op == "thick") return opThick(st);
    if (op == "locus") return opLocus(st);
    // finish is the only operation word left at this point.
    return opFinish(st, confirm);
}

void registerPolynetCommand() {
    addCommandHandler("polynet", [](CQelDoc&) { return changingModel(polynetCommand); });
}

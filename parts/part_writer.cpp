// The part writer: the command lines that recreate a part when they are run again, into the log,
// a saved model or replicate's temporary file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "command/interpreter/aliases.h"
#include "command/saving/model_saving.h"
#include "command/settings/settings.h"
#include "command/text/number_text.h"
#include "engine/commands/polynet_command.h"
#include "engine/surfaces/alt_surfaces.h"
#include "parts/part_list.h"

namespace {

// The saved step of a gradient-index material is the step as the material command takes it:
// the command shortens what it is given by this factor.
constexpr double kGrinStepFactor = 0.99991;

bool beginsWithDigit(const std::string& s) {
    return !s.empty() && s[0] >= '0' && s[0] <= '9';
}

// A name as written: one beginning with a digit would read as an object number.
std::string writtenName(const std::string& name) {
    return beginsWithDigit(name) ? "obno" + name : name;
}

bool typeIn(int type, std::initializer_list<int> types) {
    for (int t : types)
        if (t == type) return true;
    return false;
}

// True when every surface of the object has the same value of the field; the object-wide modify
// commands set all surfaces at once, so only then does one such line restore it.
template <class Field> bool uniform(const ObjectRecord* o, Field field) {
    for (const SurfaceRecord* s = o->firstSurface; s; s = s->next)
        if (field(s) != field(o->firstSurface)) return false;
    return true;
}

// How many values the alternate-surface command of a routine takes (the surface excluded).
int altValueCount(const AltSurfaceRecord* r) {
    const std::string name = r->routineName ? r->routineName : "";
    if (name == "aspheric") return 6;
    if (name == "toric") return 3;
    if (name == "fresnel") return 2;
    if (name == "grating") return 3;
    return r->valueCount;
}

// The command path of an alternate-surface record; fresnel facets carry their symmetry, which no
// value restores.
std::string altPath(const AltSurfaceRecord* r) {
    std::string path = r->routineName ? r->routineName : "";
    if (path == "fresnel") {
        if (r->values[2] != 0 && r->values[3] == 0) path += "/x_cylindrical";
        if (r->values[2] == 0 && r->values[3] != 0) path += "/y_cylindrical";
    }
    return path;
}

} // namespace

std::string CPart::WrittenName() const {
    return writtenName(partNameOverride().empty() ? name : partNameOverride());
}

void CPart::WriteDefinition(OutputChannel stream) {
    const std::string n = WrittenName();
    std::string d = defineCommandPath.empty() ? definePath : defineCommandPath;
    if (catalogGlass) d += "/material=" + quotedText(glassName(*catalogGlass));
    d += " " + n;
    outText(stream, "# >          Object definition:               %s\n", n.c_str());
    const ObjectRecord* o = geometry;
    const int type = o ? o->typeCode : 0;
    if (type != kTypePolynet && !definePath.empty()) {
        // A spherical lens is rebuilt under the vertex convention it was defined under, and the
        // one in force is restored after it.
        const bool vertexSwitch = type == kTypeLens &&
                                  definePath.find("/spherical") != std::string::npos &&
                                  (definedVertexOrigin != 0) != (sphLensVertex != 0);
        if (vertexSwitch)
            outText(stream, "set/sphlensvertex/%s\n", definedVertexOrigin ? "on" : "off");
        const int count = std::min(defineValueCount, kDefineValues);
        outText(stream, "%s%s\n", d.c_str(),
                numberWords(defineValues, static_cast<std::size_t>(std::max(count, 0))).c_str());
        if (vertexSwitch)
            outText(stream, "set/sphlensvertex/%s\n", sphLensVertex ? "on" : "off");
    }
    const SurfaceRecord* first = o ? o->firstSurface : nullptr;
    if (o && o->traceable && first) {
        if (typeIn(type, {kTypeLens, kTypeRod, kTypePolynet, kTypeCylindricLens}) &&
            uniform(o, [](const SurfaceRecord* s) { return s->index; }))
            outText(stream, "modify/object/index %s%s\n", n.c_str(),
                    numberWords({first->index}).c_str());
        if (typeIn(type, {kTypeLens, kTypeRod, kTypeCylindricLens}) &&
            first->absorbtivity != 0 &&
            uniform(o, [](const SurfaceRecord* s) { return s->absorbtivity; }))
            outText(stream, "modify/object/alpha %s%s\n", n.c_str(),
                    numberWords({first->absorbtivity}).c_str());
        // A net's volume may glow too (its absorption is not the object command's to set).
        if (typeIn(type, {kTypeLens, kTypeRod, kTypeCylindricLens, kTypePolynet}) &&
            first->luminence != 0 &&
            uniform(o, [](const SurfaceRecord* s) { return s->luminence; }))
            outText(stream, "modify/object/luminence %s%s\n", n.c_str(),
                    numberWords({first->luminence}).c_str());
    }
    // A net's glass is named by its logged polynet lines; a change made since is written here.
    if (type == kTypePolynet && glassChanged) {
        if (catalogGlass)
            outText(stream, "material/glasschange/name=%s %s\n",
                    quotedText(glassName(*catalogGlass)).c_str(), n.c_str());
        else
            outText(stream, "material/glasschange %s\n", n.c_str());
    }
    if (sourceEntry && !sourceModulePath.empty()) {
        const bool table = sourceKind == kSourceIesna || sourceKind == kSourceGridsrc;
        std::string line = "modify/source";
        if (sourceKind > kSourceCustom && sourceKind <= kSourceStandard)
            line += std::string("/") + sourceKindWords[sourceKind];
        line += "/name=" + quotedText(table ? sourceTableName : sourceModulePath) + " " + n;
        outText(stream, "%s%s\n", line.c_str(),
                numberWords(&sourceRecord.v[SRC_PARAM0], 7).c_str());
    }
    if (o && o->traceable) {
        int i = 0;
        for (const SurfaceRecord* s = o->firstSurface; s; s = s->next) {
            ++i;
            const std::string si = n + "." + std::to_string(i);
            const CSurfaceHandle* h = GetSurfaceHandle(i);
            if (h && h->child) outText(stream, "%s", scattererCommandText(*h->child, n, i).c_str());
            if (h && h->coatingMode == kCoatingFresnel)
                outText(stream, "modify/surface/fresnel/on %s\n", si.c_str());
            if (h && (h->coatingMode == kCoatingMetal || h->coatingMode == kCoatingLwir))
                outText(stream, "modify/surface/%s/on %s%s\n",
                        h->coatingMode == kCoatingMetal ? "metal" : "lwir", si.c_str(),
                        numberWords(h->cons, 6).c_str());
            if (type != kTypePolynet)
                outText(stream, "modify/surface/attributes %s%s\n", si.c_str(),
                        numberWords({s->reflectance, s->absorbtion, s->luminance, s->diffuse})
                            .c_str());
            const HoleState* made = h ? &h->holeAsDefined : nullptr;
            const bool aperture = type == kTypeAperture;
            const bool holeChanged =
                !made || made->hasHole != s->hasHole || made->shape != s->holeShape ||
                std::memcmp(made->limits, s->holeLimits, sizeof s->holeLimits) != 0;
            if (s->hasHole && (!aperture || holeChanged)) {
                const double* l = s->holeLimits;
                outText(stream, "modify/surface/hole/%s %s%s\n",
                        s->holeShape == 2 ? "rectangular" : "oval", si.c_str(),
                        numberWords({(l[0] + l[1]) / 2, (l[2] + l[3]) / 2, (l[1] - l[0]) / 2,
                                     (l[3] - l[2]) / 2})
                            .c_str());
            } else if (!s->hasHole && aperture && holeChanged) {
                outText(stream, "modify/surface/hole/delete %s\n", si.c_str());
            }
            // An aspheric or toric function counts the centre shifts made after it was added (an
            // aspheric one moves with them); the shifts made before it come before its line, so
            // that a reload sets it up on the surface it was set up on and moves it as far.
            const AltSurfaceRecord* shaped = centerGiven && i == 1 ? shapeRecord(s) : nullptr;
            double afterX = centerX, afterY = centerY;
            if (shaped) {
                afterX = shaped->values[6];
                afterY = shaped->values[7];
                const double beforeX = centerX - afterX, beforeY = centerY - afterY;
                if (beforeX != 0 || beforeY != 0) {
                    outText(stream, "modify/center %s%s\n", si.c_str(),
                            numberWords({beforeX, beforeY}).c_str());
                    if (afterX == 0 && afterY == 0) shaped = nullptr; // nothing after it
                }
            }
            for (const AltSurfaceRecord* r = s->altSurfaces; r; r = r->next) {
                // A CPC's records come with its define line.
                if (isCpcRoutine(r) || !r->routineName) continue;
                const int count = std::min(altValueCount(r), kAltSurfaceValues);
                outText(stream, "modify/altsurfaces/%s %s%s\n", altPath(r).c_str(), si.c_str(),
                        numberWords(r->values, static_cast<std::size_t>(std::max(count, 0)))
                            .c_str());
            }
            // The shift moves the whole object: with surface 1.
            if (centerGiven && i == 1 && (shaped || !shapeRecord(s)))
                outText(stream, "modify/center %s%s\n", si.c_str(),
                        numberWords({afterX, afterY}).c_str());
            if (extentGiven)
                outText(stream, "modify/extent %s%s\n", si.c_str(),
                        numberWords({s->extent[0], s->extent[2], s->extent[4], s->extent[1],
                                     s->extent[3], s->extent[5]})
                            .c_str());
        }
    }
    if (radiometer)
        outText(stream, "radiometer/attach %s %d %d\n", n.c_str(), radiometerColumns(*radiometer),
                radiometerRows(*radiometer));
    if (material) {
        const MaterialDescription m = describeMaterial(*material);
        if (m.bulk)
            outText(stream, "material/attach %s%s\n", n.c_str(),
                    numberWords({m.scatter, m.absorb, m.anisotropy}).c_str());
        else if (m.grin) {
            outText(stream, "material/grin/name=%s %s%s%s\n", quotedText(m.moduleName).c_str(),
                    n.c_str(), numberWords({m.maxdist / kGrinStepFactor}).c_str(),
                    numberWords(m.parameters, std::size(m.parameters)).c_str());
        }
    }
}

void CPart::WritePlacementLines(OutputChannel stream) {
    const std::string n = WrittenName();
    CPlacementInfo info;
    if (geometry && GetPlacement(info) && geometry->placed) {
        std::string reference = info.referenceName;
        if (thePartList && thePartList->FindPart(reference)) reference = writtenName(reference);
        outText(stream, "place/rotations %s%s %s\n", n.c_str(),
                numberWords({info.x, info.y, info.z, info.alpha, info.beta, info.gamma}).c_str(),
                reference.c_str());
    }
    if (geometry && !geometry->activated) outText(stream, "deactivate %s\n", n.c_str());
    // An object can be traced without being placed (at the origin of the model).
    if (geometry && geometry->activated && !geometry->placed)
        outText(stream, "activate %s\n", n.c_str());
}

int CPart::WriteCommands(OutputChannel stream) {
    WriteDefinition(stream);
    WritePlacementLines(stream);
    return 1;
}

namespace {

// Passes on what `write` gives for `part` when every line of it reads back whole; otherwise
// nothing, after the message that names the part.
bool writeWholeLines(CPart& part, OutputChannel stream, void (CPart::*write)(OutputChannel)) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* lines = open_memstream(&text, &size);
    if (!lines) return false;
    numberTextNonFinite() = 0;
    (part.*write)(OutputChannel(lines));
    const bool ok = std::fclose(lines) == 0 && text;
    // An infinite or undefined value would be written as a word no command reads as a number.
    const bool numbers = numberTextNonFinite() == 0;
    const bool fits = ok && numbers && linesFitReader(std::string_view(text, size));
    if (fits)
        outText(stream, "%s", text);
    else if (ok && !numbers)
        errorText(outputChannel, " Part %s cannot be saved: a value of it is not a number.\n",
                  part.name.c_str());
    else if (ok)
        errorText(outputChannel,
                  " Part %s cannot be saved: a line of it would be longer than a command line.\n",
                  part.name.c_str());
    std::free(text);
    return fits;
}

// The saved polynet lines make every net again, in order and under the name it was started
// under: the renamed ones take their names before the parts are written, and the nets deleted
// since go again after them (so that no part takes a slot a deleted net held while the parts
// were made). A net whose history that replay would not give back (a name used twice, a rename
// onto a name another replayed net holds, a step by number or name that the replay gives to
// another net) is written anyway, with a warning.
// The name each net has as the saved polynet lines make it again: the one it was started under,
// or for a net started without one the name its part is given then (its number is its place
// among the nets there).
std::vector<std::string> replayedNetNames() {
    const std::vector<StartedNet>& nets = startedNets();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < nets.size(); ++i) {
        std::string name = nets[i].name;
        if (beginsWithDigit(name)) {
            name = partNameStem(kTypePolynet, static_cast<int>(i + 1));
            while (std::find(names.begin(), names.end(), name) != names.end())
                name += "x";
        }
        names.push_back(name);
    }
    return names;
}

void writeNetRenames(CPartList& list, OutputChannel stream,
                     const std::vector<std::string>& replayed) {
    const std::vector<StartedNet>& nets = startedNets();
    // Each net's name as it stands: its part's, or for a deleted net the replayed one.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < nets.size(); ++i) {
        const CPart* part = nullptr;
        for (int k = 0; k < list.partCount() && !part && !nets[i].deleted; ++k) {
            const CPart* p = list.part(k);
            if (p && p->geometry && p->geometry->number == nets[i].number) part = p;
        }
        names.push_back(part ? part->name : replayed[i]);
    }
    std::vector<bool> unfaithful(nets.size(), false);
    for (std::size_t i = 0; i < nets.size(); ++i) {
        for (std::size_t j = 0; j < nets.size(); ++j) {
            if (j == i) continue;
            // A second start under a name would be refused, and so would a rename onto a name
            // another net holds when the renames are replayed.
            if (j < i && replayed[j] == replayed[i]) unfaithful[i] = true;
            if (names[i] != replayed[i] && replayed[j] == names[i]) unfaithful[i] = true;
        }
        if (nets[i].replayedElsewhere) unfaithful[i] = true;
        if (!nets[i].deleted && names[i] != replayed[i])
            outText(stream, "rename/newname=%s %s\n", quotedText(names[i]).c_str(),
                    writtenName(replayed[i]).c_str());
    }
    for (std::size_t i = 0; i < nets.size(); ++i) {
        if (!unfaithful[i]) continue;
        warningText(outputChannel,
                    "The polygon net %s is carried faithfully only by the complete form.\n",
                    names[i].c_str());
        noteSaveNotFaithful();
    }
}

// The nets deleted since they were made, in the order of their deletes, by their replayed names.
std::vector<std::pair<std::uint64_t, std::string>>
deletedNets(const std::vector<std::string>& replayed) {
    const std::vector<StartedNet>& nets = startedNets();
    std::vector<std::pair<std::uint64_t, std::string>> deleted;
    for (std::size_t i = 0; i < nets.size(); ++i)
        if (nets[i].deleted) deleted.emplace_back(nets[i].deletedAt, replayed[i]);
    std::stable_sort(deleted.begin(), deleted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return deleted;
}

// Deletes the nets of `deleted` from `next` on that were deleted before `madeAt` (all of them
// when it is 0).
void writeNetDeletes(OutputChannel stream,
                     const std::vector<std::pair<std::uint64_t, std::string>>& deleted,
                     std::uint64_t madeAt, std::size_t& next) {
    for (; next < deleted.size(); ++next) {
        if (madeAt != 0 && deleted[next].first >= madeAt) break;
        outText(stream, "delete %s\n", writtenName(deleted[next].second).c_str());
    }
}

} // namespace

bool CPartList::WriteAllParts(OutputChannel stream) {
    const std::vector<std::string> replayed = replayedNetNames();
    writeNetRenames(*this, stream, replayed);
    std::vector<CPart*> order;
    for (auto& p : parts_)
        if (p->geometry && p->geometry->typeCode == kTypePolynet) order.push_back(p.get());
    for (auto& p : parts_)
        if (!p->geometry || p->geometry->typeCode != kTypePolynet) order.push_back(p.get());
    std::vector<CPart*> deferred;
    const auto deleted = deletedNets(replayed);
    std::size_t deletesWritten = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        CPart* p = order[i];
        if (!p->geometry || p->geometry->typeCode != kTypePolynet)
            writeNetDeletes(stream, deleted, p->madeAt, deletesWritten);
        if (!writeWholeLines(*p, stream, &CPart::WriteDefinition)) return false;
        CPlacementInfo info;
        bool later = false;
        if (p->GetPlacement(info) && info.referenceNumber != 0) {
            for (std::size_t j = i + 1; j < order.size(); ++j)
                if (order[j]->geometry && order[j]->geometry->number == info.referenceNumber)
                    later = true;
        }
        if (later)
            deferred.push_back(p);
        else if (!writeWholeLines(*p, stream, &CPart::WritePlacementLines))
            return false;
    }
    for (CPart* p : deferred)
        if (!writeWholeLines(*p, stream, &CPart::WritePlacementLines)) return false;
    writeNetDeletes(stream, deleted, 0, deletesWritten);
    return true;
}

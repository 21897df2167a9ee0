/*
 * Makes the selected light source's kept trace the current one and picks which light source a
 * trace entry offers. Both go by viewObject and the part list, writing into the shared last-trace
 * store and view state.
 */
#include "ui/core/selected_source.h"

#include "command/interpreter/aliases.h"
#include "engine/model/current_objects.h"
#include "engine/model/object_table.h"
#include "parts/part_list.h"
#include "parts/raytrace_manager.h"
#include "ui/core/view_state.h"

bool recallSelectedSourceTrace() {
    if (!thePartList || viewObject < 1) return false;
    const CPart* part = thePartList->FindPart(objectLabel(viewObject));
    // Any missing link gives false with nothing written: no part list, no selection, no part or
    // geometry, or no stored trace.
    if (!part || !part->geometry || !part->lastTrace.stored) return false;
    if (std::string(objectKindName(part->geometry->typeCode)) != "lightsource") return false;
    const CPart::LastTrace& t = part->lastTrace;
    LastTraceStore& last = lastTraceStore();
    last.objectNumber = t.objectNumber;
    last.nx = t.nx;
    last.ny = t.ny;
    last.horizontal = t.horizontal;
    last.vertical = t.vertical;
    last.oval = t.bundleShape;
    last.kindWord = t.kindWord;
    last.spacing = t.spacingKind;
    // The custom flag is not kept by the part and is rebuilt from the kind word.
    last.custom = t.kindWord == "custom" ? 1 : 0;
    last.stored = 1;
    // The part's own trace: raytrace/last knows it as this part's.
    last.serial = t.serial;
    last.hasPart = true;
    QelViewState& v = qelViewState();
    v.sourcePreset = 1;
    v.sourceObject = t.objectNumber;
    v.sourceCounts[0] = t.nx;
    v.sourceCounts[1] = t.ny;
    v.sourceAngles[0] = v.sourceSizes[0] = t.horizontal;
    v.sourceAngles[1] = v.sourceSizes[1] = t.vertical;
    return true;
}

int traceSourceObject() {
    // Candidates are tried in order: selection, current light source, then the object numbers from
    // 1 upward. The first placed light source found is returned.
    if (isPlacedLightSource(viewObject)) return viewObject;
    if (isPlacedLightSource(currentLightSource)) return currentLightSource;
    for (int n = 1; n <= highestObjectIndex + 1; ++n)
        if (isPlacedLightSource(n)) return n;
    return 0;
}

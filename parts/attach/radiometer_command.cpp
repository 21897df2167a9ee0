// radiometer: attaching, resetting, removing and reporting the radiometer of the current part.
#include <cmath>
#include <string>

#include "command/general/file_names.h"
#include "command/messages/messages.h"
#include "engine/commands/command_values.h"
#include "engine/polynet/polynet_records.h"
#include "parts/attach/attach_support.h"
#include "parts/part_list.h"
#include "parts/radiometers/radiometer.h"
#include "platform/safe_file.h"

namespace {

const char* const kRadiometerActions[] = {"textout", "attach", "reset", "remove", "fileout", " "};
enum RadiometerAction { kTextout, kAttach, kReset, kRemove, kFileout };
const char* const kAttachValues[] = {"object", "nx", "ny", " "};
constexpr const char* kDefaultReportName = "meridyn.enr";

// The largest grid a radiometer may have: its bins are allocated at once.
constexpr double kMaxBins = 16777216.0;

const PolynetRecord* perAreaNet(const CPart& part) {
    return part.kindName == "polynet" && part.geometry ? objectPolynet(part.geometry->number)
                                                       : nullptr;
}

// A report whose sums went beyond the range of a double: refused with one line, no "inf".
bool reportRefused(const CPart& part) {
    if (part.radiometer->ReportFinite(perAreaNet(part))) return false;
    errorText(outputChannel, "Energy sums of the radiometer of %s overflow: no report.\n",
              part.name.c_str());
    return true;
}

// The report of a radiometer: per unit of facet area for a polygon-net part. False when Escape
// stopped it.
bool writeReport(const CPart& part, const CRadiometer& radiometer, OutputChannel channel) {
    if (const PolynetRecord* net = perAreaNet(part))
        return radiometer.WriteTextPerArea(channel, net);
    return radiometer.WriteText(channel);
}

int attachRadiometer(CPart& part) {
    const double nxValue = std::trunc(valueOr(1, 5));
    const double nyValue = std::trunc(valueOr(2, 3));
    if (!(nxValue >= 1) || !(nyValue >= 1)) {
        errorText(outputChannel, "Radiometer nx and ny must be at least 1.  Command ignored.\n");
        return kRefusedWithMessage;
    }
    // nx is rounded up to a multiple of four below.
    if (!((nxValue + 4) * nyValue <= kMaxBins)) {
        errorText(outputChannel, "Radiometer grid too large.  Command ignored.\n");
        return kRefusedWithMessage;
    }
    long nx = static_cast<long>(nxValue);
    const long ny = static_cast<long>(nyValue);
    if (nx % 4 != 0) {
        nx = nx - nx % 4 + 4;
        outText(outputChannel, "Nx must be a multiple of four! Reset nx=%ld\n", nx);
    }
    const long long replaced = part.radiometer ? part.radiometer->size : 0;
    if (radiometerState().liveBins - replaced + nx * ny > kMaxRadiometerBinsInAll) {
        errorText(outputChannel,
                  "Radiometers would need more than 1 GB with the one of %s.  Command "
                  "ignored.\n",
                  part.name.c_str());
        return kRefusedWithMessage;
    }
    // Made before the old one goes: a grid that cannot be had leaves the part as it was.
    RadiometerPtr made(new CRadiometer(static_cast<int>(nx), static_cast<int>(ny)));
    attach::dropAttached(part.radiometer, "Deleting attached radiometer and replacing it.\n");
    part.radiometer = std::move(made);
    return 1;
}

int fileReport(const CPart& part) {
    const attach::ModifierValue name = attach::modifierValue(attach::kNameWord);
    if (name.several) return 0;
    std::string fileName = name.text;
    if (fileName.empty()) {
        fileName = kDefaultReportName;
        outText(outputChannel, " No file name given, Name set to %s.\n", fileName.c_str());
    }
    if (!outputNameUsable(fileName) || reportRefused(part)) return kRefusedWithMessage;
    // The report appears whole or not at all; an old one stays until then.
    platform::ReplacementFile file;
    if (!file.open(fileName)) {
        errorText(outputChannel, "Unable to open %s\n", fileName.c_str());
        return kRefusedWithMessage;
    }
    // A stopped report leaves no file; an old one stays.
    if (!writeReport(part, *part.radiometer, OutputChannel(file.stream()))) return 1;
    if (!file.commit()) {
        errorText(outputChannel, "Unable to write %s\n", fileName.c_str());
        return kRefusedWithMessage;
    }
    return 1;
}

} // namespace

int CPartList::RadiometerCommand() {
    const int action = modifierChoice(kRadiometerActions, kTextout, attach::kSeveralModifiers);
    if (action == kAttach)
        readCommandValues(kAttachValues, 3);
    else
        readCommandValues(attach::kObjectOnly, 1);
    CPart* part = GetCurrentPart(*this);
    if (!part) return 0;
    switch (action) {
    case kAttach:
        return attachRadiometer(*part);
    case kReset:
        if (!part->radiometer) return 0;
        part->radiometer->Reset();
        return 1;
    case kRemove:
        return attach::removeAttached(part->radiometer, "Radiometer deleted.\n",
                                      "No radiometer attached.\n");
    case kFileout:
        if (!part->radiometer) return 0;
        return fileReport(*part);
    default:
        if (!part->radiometer) return 0;
        if (reportRefused(*part)) return kRefusedWithMessage;
        writeReport(*part, *part->radiometer, outputChannel);
        return 1;
    }
}

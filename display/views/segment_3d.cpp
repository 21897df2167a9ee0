/*
 * Owns the single line-export state: beginLineExport opens a replacement file and switches records
 * on, drawSegment3d writes a record for each segment while they are on and then projects and draws
 * it, and endLineExport commits the file. Records are written before the projection, so segments
 * clipped out of the picture are still exported. drawLocalSegment maps surface-frame points to
 * global ones and then takes the same path.
 */
#include "display/views/segment_3d.h"

#include "command/messages/messages.h"
#include "command/text/number_text.h"
#include "display/plot/plot_primitives.h"
#include "engine/model/view_transform.h"
#include "platform/safe_file.h"

LineExportState& lineExportState() {
    static LineExportState s;
    return s;
}

void resetLineExportState() {
    lineExportState() = LineExportState{};
}

bool beginLineExport(const std::string& path) {
    // An export still open is discarded, not committed, before the new file is opened; if the open
    // then fails, export stays off.
    dropLineExport();
    auto output = std::make_unique<platform::ReplacementFile>();
    if (!output->open(path, false, platform::ReplacementFile::Links::Refuse)) return false;
    LineExportState& s = lineExportState();
    s.lineExportFile = output->stream();
    s.output = std::move(output);
    s.path = path;
    s.failed = 0;
    s.lineExportOn = 1;
    s.exportLabel = kRayDataLabel;
    return true;
}

bool endLineExport() {
    LineExportState& s = lineExportState();
    s.lineExportOn = 0;
    s.lineExportFile = nullptr;
    // A second call, after the file was committed and released, finds no output and returns how
    // the first call went.
    if (!s.output) return s.failed == 0;
    const bool written = s.output->commit();
    s.output.reset();
    if (!written) {
        s.failed = 1;
        errorText(outputChannel, "Unable to write %s\n", s.path.c_str());
    }
    return written;
}

void dropLineExport() {
    LineExportState& s = lineExportState();
    s.output.reset();
    s.lineExportFile = nullptr;
    s.lineExportOn = 0;
}

void setLineExportOn(int on) {
    lineExportState().lineExportOn = on;
}

void setExportLabel(const char* label) {
    std::string& text = lineExportState().exportLabel;
    text.assign(label ? label : "");
    if (text.size() > kExportLabelChars) text.resize(kExportLabelChars);
}

void exportLineRecord(const Vec3& p, const Vec3& q) {
    std::FILE* f = lineExportFile;
    if (!f) return;
    // For pen colour 3 and the default label the record reads "3 RayData" followed by the line
    // "110 x1 y1 z1 x2 y2 z2".
    std::string text = std::to_string(plotState().currentColour);
    text += ' ';
    text += exportLabel;
    text += "\n110";
    for (double v : {p.x, p.y, p.z, q.x, q.y, q.z}) {
        text += ' ';
        appendGeneralText(text, v);
    }
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), f);
}

int drawSegment3d(const Vec3& p, const Vec3& q) {
    if (lineExportOn) exportLineRecord(p, q);
    double a[2], b[2];
    // A segment with no visible part returns 0, after its record has already been written.
    if (!projectLine(p, q, a, b)) return 0;
    moveAbs(a[0], a[1]);
    lineAbs(b[0], b[1]);
    return 1;
}

int drawLocalSegment(const SurfaceRecord* surface, const Vec3& p, const Vec3& q) {
    if (!surface) return drawSegment3d(p, q);
    Vec3 gp, gq;
    transformPoint(p, gp, surface->surfaceToGlobal);
    transformPoint(q, gq, surface->surfaceToGlobal);
    return drawSegment3d(gp, gq);
}

/*
 * Prints the depth-limit notice once per source ray and writes the closing record of a ray that
 * leaves the system.
 */
#include "engine/trace/trace_rules.h"

#include "command/messages/messages.h"
#include "engine/files/ray_files.h"

void reportDepthLimit(int limit, long long stoppedBranches) {
    if (stoppedBranches <= 0) return;
    // A single stopped branch gets the short message, without a count.
    if (stoppedBranches == 1) {
        outText(outputChannel,
                "Maximum ray depth (%d) exceeded.  Trace terminated.\nSee SET command.\n", limit);
        return;
    }
    outText(outputChannel,
            "Maximum ray depth (%d) exceeded (%lld branches).  Trace terminated.\n"
            "See SET command.\n",
            limit, stoppedBranches);
}

void writeRayExit(int flag, const Vec3& position, const Vec3& direction, double distance,
                  int& errorFlag) {
    // Write failures reach the caller only through errorFlag.
    writeRayRecord(flag, farRayPoint(position, direction, distance), errorFlag);
}

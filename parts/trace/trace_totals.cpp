/*
 * Defines the shared trace totals and zeroes them all on reset.
 */
#include "parts/trace/trace_totals.h"

constinit TraceTotals trace_totals_detail::totals;

void resetTraceTotals() {
    traceTotals() = TraceTotals{};
}

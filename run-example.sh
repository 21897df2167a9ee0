#!/usr/bin/env bash
# Builds MERIDYN and runs the console driver on the bundled example in out/: a source, a lens and
# a detector at the lens's focus, a bundle traced onto the detector, the layout seen from the side
# (out/layout.png), the spots on the detector (out/spots.png) and the detector's encircled energy.
# With an argument, runs that file of examples/ instead (./run-example.sh nested_macros.mac).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/ensure-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target meridyn-cli -j"$(nproc)"
mkdir -p out
cd out
# The home's start-up macro, which every run in out/ runs first (kept when out/ has its own).
[ -e startup.opt ] || cp ../examples/startup.opt .
cli=../build/app/meridyn-cli
if [ $# -gt 0 ]; then
  "$cli" --home . "../examples/$1"
  echo "Log: out/meridyn.log; screen text: out/screen.out"
  exit 0
fi
# The spots first, from a run of the same model whose last view is the detector's (its text is
# the text of the run below); then the run you see, which ends on the side view and the
# detector's energy.
"$cli" --home . --picture spots.png ../examples/lens_focus.mac ../examples/spot_diagram.mac \
  >/dev/null || { cat screen.out; exit 1; }
"$cli" --home . --picture layout.png ../examples/lens_focus.mac
echo "Pictures: out/layout.png (the layout from the side), out/spots.png (the spots on the detector)"
echo "Log: out/meridyn.log; screen text: out/screen.out"

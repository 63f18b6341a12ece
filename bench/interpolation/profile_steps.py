#!/usr/bin/env python3
"""Instructions per state of case (g), split into the steps of a state.

Reads the callgrind files that `profile_table_media.sh callgrind` leaves
(one per medium, counted inside visitState over 6000 states) and sums each
function's own instructions into the step its name belongs to:

  wrapper      the exported functions (guard, hooks, composition check)
  cache check  the accessors that find the state held (2nd and 3rd call)
  state step   the framework's state and phase-split steps (dispatch, copies)
  pressure     ln p, limitation, pressure cell or row and weight
  evaluation   the property evaluation (cells, triangles, packed passes),
               the saturated states' included
  saturation   saturation-knot interval, h' and h'', the saturation block
  enthalpy     enthalpy cell, column or triangle search
  derived      inverted stored forms, cv, gamma, q, the record's fields
  two phase    the two-phase step
  other        everything else

usage: profile_steps.py <dir with *.callgrind> [media...]
"""
import re
import subprocess
import sys

STEPS = [
    ("wrapper", r"^Vedur_VLEFluidObjectFunctions_|compositionGiven|visitState"),
    ("cache check", r"FluidSolver::(T|d|s)_phxi"),
    ("two phase", r"compute2PProperties|mixTwoPhase|TwoPhaseSpeedOfSound|twoPhaseDerivatives|mixTwoPhaseState"),
    ("evaluation", r"packedCell|packedTriangle|packedRowValues|packedValues|evaluatePacked|evaluateCell|NR_bcu"
                   r"|bicubicCellValue|::Values\(|sideValues|triangleValue|packedBlock|saturationValue"
                   r"|saturationRowValue"),
    ("saturation", r"aturation|Sat|NR_splint|splinePairPair|fillPressureRow|originValue|_bubble_pxi|_dew_pxi|saturatedStat"
                   r"|saturatedCells"),
    ("pressure", r"ressure|__ieee754_log|^log|limitLinear|finitePressure|limitedPressure|bisectKnots"),
    ("enthalpy", r"EnthalpyIndex|GetIndexes|findTriangle|cellColumn|finiteValue|apex"),
    ("derived", r"compute1PProperties|storePhysicalValues|PropertyPreconditioning|xOnePhase"),
    ("state step", r"stateStep|leadingFieldsStep|vleStep|computeVLEProperties|computeProperties_|setState|setVLE|finishState"
                   r"|sameComposition"
                   r"|computeTransportProperties|computeVLEAdditional"),
]


def split(path):
    out = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=100", path], capture_output=True,
                         text=True).stdout
    total = {name: 0 for name, _ in STEPS}
    total["other"] = 0
    for line in out.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([\s\d.]+%\)\s+(.*)", line)
        if not m or "PROGRAM TOTALS" in line:
            continue
        ir = int(m.group(1).replace(",", ""))
        name = m.group(2).split(":", 1)[-1]
        for step, pattern in STEPS:
            if re.search(pattern, name):
                total[step] += ir
                break
        else:
            total["other"] += ir
    return total


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(1)
    folder = sys.argv[1]
    media = sys.argv[2:] or ["spline_WATER", "spline_CO2", "spline_R134A", "linear_WATER", "linear_CO2",
                             "linear_R134A", "bicubic_WATER", "bicubic_CO2", "bicubic_R134A"]
    names = [name for name, _ in STEPS] + ["other"]
    print("%-14s" % "medium" + "".join("%12s" % n for n in names) + "%10s" % "total")
    for medium in media:
        total = split("%s/%s.callgrind" % (folder, medium))
        row = "%-14s" % medium + "".join("%12d" % round(total[n] / 6000) for n in names)
        print(row + "%10d" % round(sum(total.values()) / 6000))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Summary of a benchmark run: each case with a target, its median, its raw floor from the same
binary, the ratio, the target and whether it holds.

    bench_table.py DIR [--json FILE]

DIR holds the Google Benchmark JSON outputs (one file per binary, written with
--benchmark_out_format=json and repetitions, so medians exist). A case missing from the run
(filtered out, or skipped with an error) reads "not run" and does not hold.
"""
import json
import pathlib
import re
import sys

# (case, floor case or None, kind, limit): kind "ratio" holds when median/floor <= limit; kind
# "pair" shows the same for a case and its floor timed in separate runs, minutes apart, where the
# host's speed moves one and not the other: it is shown, and its side-by-side twin (the case that
# times both in the same iterations, listed after it) is what holds or not;
# kind "us" when the median in microseconds <= limit, kind "cpu_us" when the median CPU time of the
# benchmark's own thread <= limit (the frame's cost on one core: neither the worker threads nor
# other processes of a shared machine count; the wall time is shown beside it). A floor of None takes the case's own
# "ratio" counter when it reports one (the case times its floor in the same iterations).
TARGETS = [
    ("BM_FixedStepOnLandWithSphereCast", "BM_RawBulletStepWithSphereCast", "pair", 1.3),
    ("BM_PlayerFixedStepRaycast", "BM_RawPlayerStepRaycast", "pair", 1.3),
    ("BM_PlayerFixedStepSpherecast", "BM_RawPlayerStepSpherecast", "pair", 1.3),
    ("BM_PlayerFixedStepRayArray", "BM_RawPlayerStepRayArray", "pair", 1.3),
    ("BM_StepWithSphereCastRatio/manual_time", None, "ratio", 1.3),
    ("BM_PlayerStepRatio/sensor:0/manual_time", None, "ratio", 1.3),
    ("BM_PlayerStepRatio/sensor:2/manual_time", None, "ratio", 1.3),
    ("BM_PlayerStepRatio/sensor:1/manual_time", None, "ratio", 1.3),
    ("BM_BotGameStep", "BM_RawFloorStep", "pair", 1.5),
    ("BM_BotStepRatio/manual_time", None, "ratio", 1.5),
    ("BM_CrowdUpdate30/3", "BM_RawDetourCrowd30/3", "pair", 1.5),
    ("BM_CrowdUpdate30/5", "BM_RawDetourCrowd30/5", "pair", 1.5),
    ("BM_CrowdRatio30/3/manual_time", None, "ratio", 1.5),
    ("BM_CrowdRatio30/5/manual_time", None, "ratio", 1.5),
    ("BM_PlayerFrame", None, "us", 15.0),
    ("BM_FrameWithSequences/10000", None, "us", 600.0),
    ("BM_GameSceneFrame/home:0/bots:1", None, "allocs", 0.0),
    ("BM_GameSceneFrame/home:1/bots:1", None, "allocs", 0.0),
    ("BM_GameSceneFrame/home:1/bots:0", None, "allocs", 0.0),
    ("BM_GameSceneFrame/home:1/bots:0", None, "cpu_us", 15.0),
]

UNIT_US = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


def load(folder):
    medians, errors = {}, {}
    for path in sorted(pathlib.Path(folder).glob("*.json")):
        try:
            text = path.read_text()
            if not text.strip():
                continue  # the filter matched none of this binary's cases
            data = json.loads(text)
        except (OSError, ValueError) as e:
            print(f"bench_table: {path.name} does not read ({e}); its cases read as not run", file=sys.stderr)
            continue
        for b in data.get("benchmarks", []):
            name = re.sub(r"/repeats:\d+", "", b.get("run_name", b.get("name", "")))
            if b.get("error_occurred"):
                errors[name] = b.get("error_message", "error")
                continue
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            # A single run stands in for the median only when no aggregate came.
            if b.get("run_type") != "aggregate" and name in medians:
                continue
            entry = dict(b)
            entry["us"] = b.get("real_time", 0.0) * UNIT_US.get(b.get("time_unit", "ns"), 1e-3)
            entry["cpu_us"] = b.get("cpu_time", 0.0) * UNIT_US.get(b.get("time_unit", "ns"), 1e-3)
            medians[name] = entry
    return medians, errors


def rows(medians, errors):
    out = []
    for case, floor, kind, limit in TARGETS:
        row = {"case": case, "median_us": None, "floor_us": None, "ratio": None, "target": "", "holds": False}
        b = medians.get(case)
        if kind == "pair":
            row["target"] = f"({limit:g}x: side by side)"
            row["holds"] = None
        elif kind == "ratio":
            row["target"] = f"<= {limit:g}x floor"
        elif kind == "us":
            row["target"] = f"<= {limit:g} us"
        elif kind == "cpu_us":
            row["target"] = f"<= {limit:g} us one core"
        else:
            row["target"] = f"<= {limit:g} allocs/frame"
        if b is None:
            row["note"] = f"error: {errors[case]}" if case in errors else "not run"
            out.append(row)
            continue
        row["median_us"] = b["us"]
        if kind in ("ratio", "pair"):
            if floor is None:
                row["ratio"] = b.get("ratio")
                if "raw_us" in b:
                    row["floor_us"] = b["raw_us"]
            elif floor in medians:
                row["floor_us"] = medians[floor]["us"]
                row["ratio"] = b["us"] / row["floor_us"] if row["floor_us"] > 0 else None
            if kind == "ratio":
                row["holds"] = row["ratio"] is not None and row["ratio"] <= limit
        elif kind == "us":
            row["holds"] = b["us"] <= limit
        elif kind == "cpu_us":
            row["median_us"] = b["cpu_us"]
            row["note"] = f"thread CPU time; wall {b['us']:.1f} us"
            row["holds"] = b["cpu_us"] <= limit
        else:
            allocs = b.get("allocs/frame")
            row["allocs_per_frame"] = allocs
            # Over every frame (the events that still allocate included) and on other threads:
            # shown beside the target figure, never instead of it.
            if "event allocs/frame" in b:
                row["event_allocs_per_frame"] = b["event allocs/frame"]
            if "worker allocs/frame" in b:
                row["worker_allocs_per_frame"] = b["worker allocs/frame"]
            row["holds"] = allocs is not None and allocs <= limit
        out.append(row)
    return out


def show(table):
    def holds(v):
        return "-" if v is None else ("yes" if v else "NO")

    def num(v, fmt):
        width = int(fmt.split(".")[0] or 0)
        return "-".rjust(width) if v is None else format(v, fmt)

    print(f"{'case':40} {'median us':>11} {'floor us':>10} {'ratio':>7}  {'target':22} holds")
    for r in table:
        extra = r.get("note", "")
        if "allocs_per_frame" in r:
            extra = f"{num(r['allocs_per_frame'], '.2f')} allocs/frame"
            if "event_allocs_per_frame" in r:
                extra += f", {num(r['event_allocs_per_frame'], '.2f')} over all frames"
            if "worker_allocs_per_frame" in r:
                extra += f", {num(r['worker_allocs_per_frame'], '.2f')} on workers"
        print(f"{r['case']:40} {num(r['median_us'], '11.1f')} {num(r['floor_us'], '10.1f')} "
              f"{num(r['ratio'], '7.2f')}  {r['target']:22} {holds(r['holds'])} {extra}".rstrip())


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    table = rows(*load(argv[1]))
    show(table)
    if "--json" in argv:
        i = argv.index("--json")
        if i + 1 >= len(argv):
            print("bench_table: --json needs a file name", file=sys.stderr)
            return 2
        pathlib.Path(argv[i + 1]).write_text(json.dumps(table, indent=1) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""Reads `perf script -F comm,ip,sym,dso` output and splits the samples taken during frames."""
import collections
import sys

OURS = "bench_renderer"
# Samples here count for the nearest caller outside them.
RUNTIME = ("libc.so", "libstdc++", "libgcc_s", "libm.so", "ld-linux", "[kernel", "[unknown]")


def samples(lines):
    comm, frames = None, []
    for line in lines:
        if not line.strip():
            if comm is not None:
                yield comm, frames
            comm, frames = None, []
        elif line[0] not in " \t":
            comm, frames = line.split()[0], []
        else:
            text = line.strip()
            dso = text[text.rfind("(") + 1:-1] if text.endswith(")") else ""
            frames.append((text.split(" ", 1)[-1], dso))
    if comm is not None:
        yield comm, frames


def kind(frames):
    for _, dso in frames:  # leaf first
        if not any(r in dso for r in RUNTIME):
            return "ours" if OURS in dso else "driver"
    return "runtime"


counts = collections.Counter()
for comm, frames in samples(sys.stdin):
    if comm.startswith("llvmpipe"):
        counts["driver threads"] += 1
    elif not any("Production::frame" in sym for sym, _ in frames):
        counts["main thread, set-up"] += 1
    else:
        counts["main thread, " + kind(frames)] += 1
for name, n in sorted(counts.items()):
    print(f"{name:28s} {n:7d}")
frame = sum(n for name, n in counts.items() if name.startswith("main thread, ") and "set-up" not in name)
every = frame + counts["driver threads"]
if frame:
    ours = counts["main thread, ours"]
    print(f"ours in the main thread's frame time: {100.0 * ours / frame:.1f}%")
    print(f"ours in all frame CPU time (driver threads included, set-up's among them): {100.0 * ours / every:.1f}%")

#!/usr/bin/python3
"""Whole-process figures of Zerith, each against its reference, runs taken in turn:

  start-up   process start until the splash window is mapped, against a minimal Qt Widgets
             program that shows one window (bench_minimal_window), as a ratio;
  chart      the drawing pass and render of 10,000 points against a bare QLineSeries of the
             same points (bench_chart, CPU time), as a ratio;
  stats      `zerith-cli stats` on a 10,000-reading file against bench/stats_reference.py
             reading the same file with Python's csv module, as "times faster";
  per reading  the cost of `zerith-cli stats` and `zerith-cli export` above a 1-reading file,
             in microseconds a reading;
  exit       Yes to the exit question until the process has ended, in milliseconds.

    bench/process_ratios.py [--build DIR] [--baseline BINDIR] [--runs N] [FIGURE ...]

FIGURE is any of startup, chart, stats, export, exit (all by default). --baseline names the
bin folder of another build (zerith, zerith-cli, bench_chart): its figures are measured in the
same run, its runs taken in turn with the others, and printed beside them ("before").
Start-up and exit need an X display: without DISPLAY the script runs itself again under
xvfb-run. Times are medians over the runs; a ratio is the median of the ratios of runs taken
one after the other, which holds when the machine's speed drifts.
"""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PYTHON = "/usr/bin/python3"  # not a shim that adds its own start-up to every run


def data_file(path, readings):
    """A KT4400E data file of one probe with `readings` readings, as the instrument writes it."""
    lines = ["Veldrin Company", "KT4400E Corrosion Data Logger  Rev 2.10", "Memory Download",
             "Probe Type: Metal Loss", "Probe Life: 10", "Probe ID: TANK-01", "Reading#,Value,Date,Time"]
    for i in range(1, readings + 1):
        day = 1 + (i - 1) % 28
        month = 1 + ((i - 1) // 28) % 12
        year = ((i - 1) // 336) % 100
        lines.append("%d,%d,0.%d,%02d/%02d/%02d,08:00" % (i, i % 97, 100 + i % 900, day, month, year))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def run_once(argv, cwd=None):
    """Wall and CPU (user + system) seconds of one run; its output is thrown away."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    old = os.getcwd()
    if cwd:
        os.chdir(cwd)
    try:
        started = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - started
    finally:
        os.chdir(old)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s" % " ".join(argv))
    return wall, usage.ru_utime + usage.ru_stime


def watch(build, mode, cwd, program):
    out = subprocess.run([os.path.join(build, "bin", "bench_window_watch"), mode, "--cwd", cwd, program],
                         check=True, capture_output=True, text=True).stdout
    return float(out.strip())


def in_turn(runs, commands):
    """Runs every command once per round, the commands in turn; a list of results for each.

    Each round takes the commands in another order (the same orders on every run of the
    script): a process that follows a large one (the Python script, with its 50 MB) starts
    a millisecond or two slower, and in a fixed order that would always be the same one."""
    results = {name: [] for name in commands}
    order = list(commands.items())
    shuffle = random.Random(2024).shuffle
    for _ in range(runs):
        shuffle(order)
        for name, command in order:
            results[name].append(command())
    return results


def median(values):
    return statistics.median(values)


def ratio(a, b):
    return median([x / y for x, y in zip(a, b)])


def work_folder(build):
    folder = tempfile.mkdtemp(prefix="zerith-bench-")
    for name in ("DING.WAV", "help.rtf"):
        source = os.path.join(build, "work", name)
        if os.path.exists(source):
            shutil.copy(source, folder)
    return folder


def programs(args, name):
    """The program `name` of this build, and of the baseline when there is one."""
    found = {"now": os.path.join(args.build, "bin", name)}
    if args.baseline:
        found["before"] = os.path.join(args.baseline, name)
    return found


def figure_startup(args):
    folder = work_folder(args.build)
    floor = os.path.join(args.build, "bin", "bench_minimal_window")
    commands = {"floor": lambda: watch(args.build, "map", folder, floor)}
    for label, zerith in programs(args, "zerith").items():
        commands[label] = (lambda z: lambda: watch(args.build, "map", folder, z))(zerith)
    times = in_turn(args.runs, commands)
    print("start-up until the splash is mapped (median of %d runs)" % args.runs)
    print("  minimal Qt Widgets program: %7.1f ms" % (median(times["floor"]) * 1000))
    for label in programs(args, "zerith"):
        print("  zerith (%s): %7.1f ms   %.2fx the floor" % (label, median(times[label]) * 1000,
                                                          ratio(times[label], times["floor"])))
    shutil.rmtree(folder)


def figure_exit(args):
    folder = work_folder(args.build)
    commands = {}
    for label, zerith in programs(args, "zerith").items():
        commands[label] = (lambda z: lambda: watch(args.build, "exit", folder, z))(zerith)
    runs = max(3, args.runs // 3)
    times = in_turn(runs, commands)
    print("exit: Yes to the exit question until the process has ended (median of %d runs)" % runs)
    for label in commands:
        print("  zerith (%s): %7.1f ms" % (label, median(times[label]) * 1000))
    shutil.rmtree(folder)


def chart_ratio(bench_chart):
    out = subprocess.run([bench_chart, "--benchmark_filter=^(BM_DrawAndRenderChart|BM_RenderBareLineSeries)$",
                          "--benchmark_repetitions=5", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    cpu = {}
    for entry in json.loads(out)["benchmarks"]:
        if entry.get("run_type") == "iteration":
            cpu.setdefault(entry["run_name"], []).append(entry["cpu_time"])
    ours, bare = median(cpu["BM_DrawAndRenderChart"]), median(cpu["BM_RenderBareLineSeries"])
    return ours, bare


def figure_chart(args):
    print("chart: drawing pass + render of 10,000 points against a bare QLineSeries (CPU, median of 5)")
    for label, bench_chart in programs(args, "bench_chart").items():
        ours, bare = chart_ratio(bench_chart)
        print("  %-6s  chart %7.1f ms, bare series %7.1f ms   %.2fx" % (label, ours, bare, ours / bare))


def cli_figures(args, command, with_reference):
    folder = tempfile.mkdtemp(prefix="zerith-bench-")
    big = os.path.join(folder, "readings-10000.txt")
    small = os.path.join(folder, "readings-1.txt")
    data_file(big, 10000)
    data_file(small, 1)
    commands = {}
    for label, cli in programs(args, "zerith-cli").items():
        commands[label + " 10000"] = (lambda c: lambda: run_once([c, command, big, "TANK-01"]))(cli)
        commands[label + " 1"] = (lambda c: lambda: run_once([c, command, small, "TANK-01"]))(cli)
    if with_reference:
        script = os.path.join(HERE, "stats_reference.py")
        commands["python"] = lambda: run_once([PYTHON, script, big, "TANK-01"])
    for command_run in commands.values():  # warm-up: files and programs in the page cache
        command_run()
    results = in_turn(args.runs, commands)
    shutil.rmtree(folder)
    wall = {name: [r[0] for r in runs] for name, runs in results.items()}
    cpu = {name: [r[1] for r in runs] for name, runs in results.items()}
    print("zerith-cli %s (median of %d runs; wall / CPU)" % (command, args.runs))
    if with_reference:
        print("  python3 csv script, 10,000 readings: %7.1f ms / %7.1f ms" % (median(wall["python"]) * 1000,
                                                                           median(cpu["python"]) * 1000))
    for label in programs(args, "zerith-cli"):
        big_name, small_name = label + " 10000", label + " 1"
        line = "  %-6s  10,000 readings %6.1f ms / %6.1f ms, 1 reading %6.1f ms / %6.1f ms" % (
            label, median(wall[big_name]) * 1000, median(cpu[big_name]) * 1000,
            median(wall[small_name]) * 1000, median(cpu[small_name]) * 1000)
        print(line)
        per_wall = median([(b - s) / 9999 for b, s in zip(wall[big_name], wall[small_name])]) * 1e6
        per_cpu = median([(b - s) / 9999 for b, s in zip(cpu[big_name], cpu[small_name])]) * 1e6
        print("          per reading: %.2f us (wall) / %.2f us (CPU)" % (per_wall, per_cpu))
        if with_reference:
            print("          against the python3 script: %.2fx faster (wall) / %.2fx (CPU)"
                  % (ratio(wall["python"], wall[big_name]), ratio(cpu["python"], cpu[big_name])))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--baseline", help="bin folder of another build, measured beside this one")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("figures", nargs="*", default=["startup", "chart", "stats", "export", "exit"])
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.baseline:
        args.baseline = os.path.abspath(args.baseline)
    needs_display = {"startup", "exit"} & set(args.figures)
    if needs_display and not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset",
                               PYTHON, os.path.abspath(__file__)] + sys.argv[1:])
    for figure in args.figures:
        if figure == "startup":
            figure_startup(args)
        elif figure == "chart":
            figure_chart(args)
        elif figure in ("stats", "export"):
            cli_figures(args, figure, figure == "stats")
        elif figure == "exit":
            figure_exit(args)
        else:
            sys.exit("unknown figure: " + figure)
        sys.stdout.flush()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The probe register's figures, runs taken in turn:

  import   `zerith-cli register import` of 100 data files into a new register (10 probes of
           1,000 readings in each file, each download 100 readings on from the one before:
           1,000,000 readings offered, 109,000 kept), against the sqlite3 shell importing the
           same rows from a CSV file into a table with the same unique key, as a ratio;
  chart    `zerith-cli chart --register` of a probe whose history holds 100,000 readings, in
           seconds (and the import of those readings, on its own);
  team     the import's 100 files into a register on a PostgreSQL server, against psql's
           `\copy` of the same rows into a staging table and one `INSERT ... ON CONFLICT DO
           NOTHING` into a table with the same key (a plain `\copy` into the keyed table stops
           at the first row a later download repeats). The server is Debian's PostgreSQL 15,
           started for the run in the temporary folder with its default settings (fsync on).

    bench/register_ratios.py [--build DIR] [--baseline BINDIR] [--runs N] [--keep] [FIGURE ...]

FIGURE is import, chart or team (import and chart by default). --baseline names the bin folder of another build:
its zerith-cli is measured in the same run, its runs taken in turn with the others, and
printed beside this one ("before"). Times are medians over the runs; a ratio is the
median of the ratios of runs taken one after the other. Every run starts from a register that
does not exist yet. --keep leaves the generated files in their temporary folder and prints it.
"""

import argparse
import glob
import pwd
import datetime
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
SQLITE3 = "/usr/bin/sqlite3"

FILES = 100
PROBES = 10
READINGS = 1000
SHIFT = 100
START = datetime.datetime(2000, 1, 1)
STEP = datetime.timedelta(hours=6)
HEADER = ["Veldrin Company", "KT2200 Corrosion Data Logger  Rev 2.10", "Memory Download", "Probe Type: Metal Loss"]


def reading_value(probe, step):
    """The value of a probe's reading at a step: the same in every download that holds it."""
    return "%.3f" % (0.110 + ((step * 23 + probe * 7) % 120) / 1000.0)


def moment(step):
    return START + step * STEP


def write_data_file(path, probes, first_step, readings):
    """A data file of the instrument with `readings` 6-hourly readings of each probe from
    `first_step` on; the rows (probe, ISO moment, reading number, value) it offers are returned."""
    lines, rows = [], []
    for probe in probes:
        name = "PROBE-%02d" % probe
        lines += HEADER + ["Probe ID: " + name, "Reading#,Value,Date,Time"]
        for number in range(1, readings + 1):
            step = first_step + number - 1
            at = moment(step)
            value = reading_value(probe, step)
            lines.append("%d,%s,%s,%s" % (number, value, at.strftime("%d/%m/%y"), at.strftime("%H:%M")))
            rows.append((name, at.strftime("%Y-%m-%d %H:%M"), number, value))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))
    return rows


def import_files(folder):
    """The 100 downloads, and rows.csv with every row they offer (the source is the file's number)."""
    files = []
    with open(os.path.join(folder, "rows.csv"), "w") as csv:
        for k in range(FILES):
            path = os.path.join(folder, "d%03d.txt" % k)
            for name, at, number, value in write_data_file(path, range(1, PROBES + 1), k * SHIFT, READINGS):
                csv.write("%s,%s,%d,%s,%s,%d\n" % (name, at, number, value, value, k + 1))
            files.append(path)
    return files


def run_once(argv):
    """Wall and CPU (user + system) seconds of one run; its output is thrown away."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    started = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: %s" % " ".join(argv))
    return wall, usage.ru_utime + usage.ru_stime


def remove_database(path):
    for suffix in ("", "-wal", "-shm", "-journal"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)


def fresh(path, command):
    """A command that runs against a database that does not exist yet."""
    def run():
        remove_database(path)
        return run_once(command)
    return run


def in_turn(runs, commands):
    results = {name: [] for name in commands}
    order = list(commands.items())
    shuffle = random.Random(2024).shuffle
    for _ in range(runs):
        shuffle(order)
        for name, command in order:
            results[name].append(command())
    return results


def wall_and_cpu(results):
    """The runs' wall times and CPU times, each by command."""
    return ({name: [r[0] for r in runs] for name, runs in results.items()},
            {name: [r[1] for r in runs] for name, runs in results.items()})


def time_imports(args, commands, count_kept):
    """Each import command once to warm up (files and programs in the page cache), the readings
    this build's register kept (count_kept prints them), then the runs in turn: kept, and the
    wall and CPU times by command."""
    for command in commands.values():
        command()
    kept = subprocess.run(count_kept, check=True, capture_output=True, text=True).stdout.strip()
    wall, cpu = wall_and_cpu(in_turn(args.runs, commands))
    return kept, wall, cpu


def print_imports(args, title, kept, wall, cpu, reference, reference_text, compared_to, cpu_compared):
    """An import figure: the reference's times, then each build's with its ratio to the
    reference's wall time (and CPU time, where cpu_compared)."""
    print("%s: %d files, %d readings offered, %s kept (median of %d runs; wall / %s)"
          % (title, FILES, FILES * PROBES * READINGS, kept, args.runs, "CPU" if cpu_compared else "client CPU"))
    print("  %-54s %6.2f s / %6.2f s" % (reference_text + ":", median(wall[reference]), median(cpu[reference])))
    for label in programs(args):
        ratios = "%.2fx" % ratio(wall[label], wall[reference])
        if cpu_compared:
            ratios += " / %.2fx" % ratio(cpu[label], cpu[reference])
        print("  %-54s %6.2f s / %6.2f s   %s %s" % ("zerith-cli register import (%s):" % label, median(wall[label]),
                                                   median(cpu[label]), ratios, compared_to))


def median(values):
    return statistics.median(values)


def ratio(a, b):
    return median([x / y for x, y in zip(a, b)])


REFERENCE_TABLE = ("CREATE TABLE readings (probe TEXT, taken_at TEXT, reading_number TEXT, value REAL, "
                   "value_text TEXT, source INTEGER, PRIMARY KEY (probe, taken_at) ON CONFLICT IGNORE) WITHOUT ROWID")


def programs(args):
    """zerith-cli of this build, and of the baseline when there is one."""
    found = {"now": os.path.join(args.build, "bin", "zerith-cli")}
    if args.baseline:
        found["before"] = os.path.join(args.baseline, "zerith-cli")
    return found


def figure_import(args, folder):
    files = import_files(folder)
    reference = os.path.join(folder, "reference.sqlite")
    commands = {
        "sqlite3": fresh(reference, [SQLITE3, "-cmd", REFERENCE_TABLE, reference,
                                     ".import --csv " + os.path.join(folder, "rows.csv") + " readings"]),
    }
    for label, cli in programs(args).items():
        ours = os.path.join(folder, label + ".sqlite")
        commands[label] = fresh(ours, [cli, "register", "--register", ours, "import"] + files)
    kept, wall, cpu = time_imports(args, commands,
                                   [SQLITE3, os.path.join(folder, "now.sqlite"), "SELECT COUNT(*) FROM readings"])
    print_imports(args, "register import", kept, wall, cpu, "sqlite3", "sqlite3 .import of the same rows from CSV",
                  "the sqlite3 shell", cpu_compared=True)


def figure_chart(args, folder):
    # One probe of 100,000 readings, in ten downloads of 10,000 readings each.
    files = []
    for k in range(10):
        path = os.path.join(folder, "long%02d.txt" % k)
        write_data_file(path, [1], k * 10000, 10000)
        files.append(path)
    picture = os.path.join(folder, "chart.png")
    charts, imports = {}, {}
    for label, cli in programs(args).items():
        reg = os.path.join(folder, "long-%s.sqlite" % label)
        imports[label] = fresh(reg, [cli, "register", "--register", reg, "import"] + files)
        imports[label]()
        charts[label] = (lambda argv: lambda: run_once(argv))([cli, "chart", "--register", reg, "PROBE-01", "--out",
                                                               picture])
        charts[label]()  # warm-up
    times = in_turn(args.runs, charts)
    import_times = in_turn(max(3, args.runs // 3), imports)
    print("chart from the register: one probe of 100,000 readings (median of %d runs; wall / CPU)" % args.runs)
    for label in programs(args):
        print("  %-6s zerith-cli chart --register ... --out x.png: %6.2f s / %6.2f s"
              % (label, median([t[0] for t in times[label]]), median([t[1] for t in times[label]])))
        print("         its import, 10 files of 10,000 readings:    %6.2f s / %6.2f s (median of %d)"
              % (median([t[0] for t in import_times[label]]), median([t[1] for t in import_times[label]]),
                 len(import_times[label])))


PG_REFERENCE = r"""
CREATE TABLE readings (probe TEXT COLLATE "C", taken_at TEXT COLLATE "C", reading_number TEXT,
    value DOUBLE PRECISION, value_text TEXT, source BIGINT, PRIMARY KEY (probe, taken_at));
CREATE TEMPORARY TABLE staged (probe TEXT, taken_at TEXT, reading_number TEXT, value DOUBLE PRECISION,
    value_text TEXT, source BIGINT);
\copy staged FROM '%s' WITH (FORMAT csv)
INSERT INTO readings SELECT * FROM staged ORDER BY probe, taken_at ON CONFLICT DO NOTHING;
"""


class Server:
    """A PostgreSQL server of the run's own, in a folder of the temporary folder, reached through
    a socket there; as the postgres account when the run is root's."""

    def __init__(self, folder):
        found = sorted(glob.glob("/usr/lib/postgresql/*/bin/pg_ctl"))
        if not found:
            sys.exit("team needs Debian's postgresql package (apt-get install postgresql)")
        self.bin = os.path.dirname(found[-1])
        self.folder = os.path.join(folder, "server")
        os.mkdir(self.folder)
        self.as_server = []
        if os.geteuid() == 0:
            os.chmod(folder, 0o711)  # the server's account passes through to its own folder
            account = pwd.getpwnam("postgres")
            os.chown(self.folder, account.pw_uid, account.pw_gid)
            self.as_server = ["runuser", "-u", "postgres", "--"]
        self.port = 40000 + os.getpid() % 10000
        data = os.path.join(self.folder, "data")
        self.server(["initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8"])
        self.server(["pg_ctl", "-D", data, "-l", os.path.join(self.folder, "log"), "-w", "-o",
                     "-p %d -k %s -c listen_addresses=''" % (self.port, self.folder), "start"])
        self.data = data

    def server(self, argv):
        subprocess.run(self.as_server + [os.path.join(self.bin, argv[0])] + argv[1:], check=True,
                       stdout=subprocess.DEVNULL, cwd="/")

    def stop(self):
        self.server(["pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop"])

    def uri(self, database):
        return "postgresql://postgres@/%s?host=%s&port=%d" % (database, self.folder, self.port)

    def psql(self, database, *argv):
        return [os.path.join(self.bin, "psql"), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", self.uri(database)] + list(argv)

    def fresh(self, database, prepare, command):
        """A command that runs against a database made anew (not timed), after prepare (not timed)."""
        def run():
            quiet = dict(os.environ, PGOPTIONS="-c client_min_messages=warning")
            for sql in ("DROP DATABASE IF EXISTS %s" % database, "CREATE DATABASE %s" % database):
                subprocess.run(self.psql("postgres", "-c", sql), check=True, env=quiet)
            if prepare:
                subprocess.run(prepare, check=True, stdout=subprocess.DEVNULL)
            return run_once(command)
        return run


def figure_team(args, folder):
    files = import_files(folder)
    server = Server(folder)
    try:
        script = os.path.join(folder, "reference.sql")
        with open(script, "w") as f:
            f.write(PG_REFERENCE % os.path.join(folder, "rows.csv"))
        commands = {"psql": server.fresh("reference", None, server.psql("reference", "-1", "-f", script))}
        for label, cli in programs(args).items():
            uri = server.uri("ours_" + label)
            commands[label] = server.fresh("ours_" + label, [cli, "register", "init", "--register", uri],
                                           [cli, "register", "--register", uri, "import"] + files)
        kept, wall, cpu = time_imports(args, commands,
                                       server.psql("ours_now", "-A", "-t", "-c", "SELECT COUNT(*) FROM readings"))
    finally:
        server.stop()
    # Most of both is the server's work: only the wall times are compared.
    print_imports(args, "team register import", kept, wall, cpu, "psql",
                  "psql \\copy + INSERT ... ON CONFLICT of the same rows", "psql's wall time", cpu_compared=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--baseline", help="bin folder of another build, measured beside this one")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep", action="store_true", help="leave the generated files and print their folder")
    parser.add_argument("figures", nargs="*", default=["import", "chart"])
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.baseline:
        args.baseline = os.path.abspath(args.baseline)
    folder = tempfile.mkdtemp(prefix="zerith-register-bench-")
    try:
        for figure in args.figures:
            if figure == "import":
                figure_import(args, folder)
            elif figure == "chart":
                figure_chart(args, folder)
            elif figure == "team":
                figure_team(args, folder)
            else:
                sys.exit("unknown figure: " + figure)
            sys.stdout.flush()
    finally:
        if args.keep:
            print("files kept in " + folder)
        else:
            shutil.rmtree(folder)


if __name__ == "__main__":
    main()

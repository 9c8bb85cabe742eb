#!/usr/bin/python3
"""The reference for `zerith-cli stats`: a plain Python 3 script that reads a corrosion data
file with the csv module and prints the same statistics of one probe's readings.

    stats_reference.py FILE PROBE

Reading lines are those that start with a digit; the block header before them names the
instrument (an E model's lines carry one more field before the value) and the probe ID.
Readings are taken in reading-number order; a value that is not a number is left out.
"""

import csv
import math
import sys


def main():
    path, probe = sys.argv[1], sys.argv[2]
    readings = []
    extra_field = False
    probe_id = None
    with open(path, newline="", encoding="cp1252") as f:
        for row in csv.reader(f):
            if not row:
                continue
            first = row[0]
            if first[:1].isdigit():
                if probe_id != probe:
                    continue
                at = 2 if extra_field else 1
                try:
                    value = float(row[at])
                except (ValueError, IndexError):
                    continue
                readings.append((int(first.split()[0]) if first.isdigit() else 0, value, row[at + 1]))
            elif first.startswith("KT"):
                extra_field = first.split(" ")[0].endswith("E")
            elif first.startswith("Probe ID:"):
                probe_id = first[len("Probe ID: "):]
    if not readings:
        print("There is no data to chart!", file=sys.stderr)
        return 1
    readings.sort(key=lambda r: r[0])

    def iso(text):
        day, month, year = (int(part) for part in text.split("/"))
        year += 2000 if year < 30 else (1900 if year < 100 else 0)
        return "%04d-%02d-%02d" % (year, month, day)

    top = max(readings, key=lambda r: r[1])
    low = min(readings, key=lambda r: r[1])
    n = len(readings)
    mean = sum(r[1] for r in readings) / n
    variance = sum(r[1] * r[1] for r in readings) / n - mean * mean
    print("points: %d" % n)
    print("maximum: %.3f on %s" % (top[1], iso(top[2])))
    print("minimum: %.3f on %s" % (low[1], iso(low[2])))
    print("mean: %.3f" % mean)
    print("variance: %.3f" % variance)
    print("standard deviation: %.3f" % math.sqrt(abs(variance)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

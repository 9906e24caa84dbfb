#!/usr/bin/env python3
"""Lists the tests that passed only on their retry.

Reads CTest logs written with --repeat until-pass:N: a test whose result line
says it failed (or timed out, or crashed) and whose later line of the same log
says Passed went through only on a retry. Prints one line per such test and
log, or that there were none. Always exits 0: the runs' own exit codes decide.
"""
import re
import sys

RESULT = re.compile(r"Test\s+#\d+:\s+(\S+)\s+\.*\s*(\*+)?\s*(Passed|Failed|Timeout|Exception|Not Run|\w[\w ]*)")


def retried(path):
    failed, late = set(), []
    try:
        with open(path, errors="replace") as log:
            for line in log:
                m = RESULT.search(line)
                if not m:
                    continue
                name, verdict = m.group(1), m.group(3)
                if verdict == "Passed":
                    if name in failed:
                        late.append(name)
                        failed.discard(name)
                else:
                    failed.add(name)
    except OSError:
        return []
    return late


def main(paths):
    found = [(path, name) for path in paths for name in retried(path)]
    if not found:
        print("tests that passed only on their retry: none")
        return 0
    print("tests that passed only on their retry (each a fault to mend):")
    for path, name in found:
        run = path.rsplit("/", 1)[-1].removesuffix(".log")
        print(f"  {run}: {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

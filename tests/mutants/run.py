#!/usr/bin/env python3
"""Puts each mutant of a list into a scratch copy of the tree, builds it, runs the tests and
reports which mutants no test catches.

A mutant is a one-line fault: in one file, one exact snippet of the code replaced by another. The
list (mutants.txt beside this script) holds one mutant a line:

    ID @@ PATH @@ SNIPPET @@ REPLACEMENT @@ DESCRIPTION [@@ CTEST-REGEX]

PATH is relative to the tree's root; SNIPPET must occur exactly once in that file (else the
mutant is reported as stale and not run); REPLACEMENT may be empty; CTEST-REGEX, when given,
picks the tests that run for that mutant (ctest -R), else the whole suite runs. Blank lines and
lines starting with # are ignored. Fields are trimmed of blanks at both ends.

The working tree is never changed: its files (those git tracks and the untracked ones it does
not ignore) are copied into the scratch directory (build-mutants/ by default), configured once
with the test preset or the one --preset names (warnings not made errors, so that a mutant that
only warns still runs),
built, and checked to pass the tests the mutants run. Then each mutant in turn is put into the
copy, the copy is built again and the tests run, and the file is put back. A later run reuses
the copy and its build, bringing over only the files that changed.

This is a tool to find weak spots of the tests, run on demand; no run is expected to kill every
mutant. The exit status is 0 when every mutant could be run, 1 when a mutant is stale (its
snippet is missing or ambiguous) or does not build, 2 when the unchanged copy fails to build or
to pass its tests.
"""

import argparse
import dataclasses
import os
import re
import shutil
import subprocess
import sys
import time

SEPARATOR = "@@"


@dataclasses.dataclass
class Mutant:
    ident: str
    path: str
    snippet: str
    replacement: str
    description: str
    tests: str  # a ctest -R regex, or "" for the whole suite
    line: int  # in the list


def parse_list(list_path):
    mutants = []
    with open(list_path, encoding="utf-8") as f:
        for number, text in enumerate(f, start=1):
            text = text.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            fields = [field.strip() for field in text.split(SEPARATOR)]
            if len(fields) not in (5, 6):
                sys.exit(f"{list_path}:{number}: expected 5 or 6 fields separated by "
                         f"'{SEPARATOR}', found {len(fields)}")
            if not fields[2]:
                sys.exit(f"{list_path}:{number}: the snippet is empty")
            fields += [""] * (6 - len(fields))
            mutants.append(Mutant(*fields, line=number))
    idents = [m.ident for m in mutants]
    for ident in idents:
        if idents.count(ident) > 1:
            sys.exit(f"{list_path}: the id {ident} is used twice")
    return mutants


def tree_files(root):
    listed = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        cwd=root, check=True, capture_output=True).stdout.decode()
    return [p for p in listed.split("\0") if p and os.path.isfile(os.path.join(root, p))]


def same_content(a, b):
    if os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def sync_copy(root, copy):
    """Makes `copy` hold the tree's files, touching only those that differ (so that the build in
    the copy stays incremental); files of an earlier run that the tree no longer has go."""
    files = tree_files(root)
    wanted = set(files)
    for path in files:
        source, target = os.path.join(root, path), os.path.join(copy, path)
        if os.path.exists(target) and same_content(source, target):
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        # Not copy2: the file takes the time of its copy, so that the copy's build, which may be
        # newer than the tree's file (built after a mutant put the file back), builds it again.
        shutil.copy(source, target)
    for directory, subdirs, names in os.walk(copy):
        relative = os.path.relpath(directory, copy)
        if relative == ".":
            subdirs[:] = [d for d in subdirs if not d.startswith("build")]
        for name in names:
            path = os.path.normpath(os.path.join(relative, name))
            if path not in wanted:
                os.remove(os.path.join(directory, name))


def run(command, cwd, log, timeout=None):
    """Runs `command`, appending its output to `log`; returns (exit status, output)."""
    with open(log, "a", encoding="utf-8") as out:
        out.write(f"$ {' '.join(command)}\n")
        out.flush()
        try:
            done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=timeout)
            text = done.stdout.decode(errors="replace")
            status = done.returncode
        except subprocess.TimeoutExpired as expired:
            text = (expired.stdout or b"").decode(errors="replace") + "\n(timed out)\n"
            status = -1
        out.write(text)
    return status, text


def failed_tests(ctest_output):
    """The names ctest lists after 'The following tests FAILED:'."""
    names, listing = [], False
    for text in ctest_output.splitlines():
        if "The following tests FAILED:" in text:
            listing = True
            continue
        if listing:
            found = re.match(r"\s*\d+ - (\S+)", text)
            if not found:
                break
            names.append(found.group(1))
    return names


def ctest_command(preset, tests, timeout):
    command = ["ctest", "--preset", preset, "--stop-on-failure", "--timeout", str(timeout)]
    if tests:
        command += ["-R", tests]
    return command


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", default=os.path.join(here, "mutants.txt"),
                        help="the list of mutants (default: mutants.txt beside this script)")
    parser.add_argument("--only", default="",
                        help="comma-separated ids: run these mutants only")
    parser.add_argument("--full", action="store_true",
                        help="run the whole suite for every mutant, whatever its test regex")
    parser.add_argument("--scratch", default="",
                        help="the scratch directory (default: build-mutants/ in the tree)")
    parser.add_argument("--preset", default="test",
                        help="the configure, build and test preset (default test; sanitize and "
                             "threads catch faults of memory and of threads)")
    parser.add_argument("--timeout", type=int, default=120,
                        help="seconds a test may take before it counts as failed (default 120)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2,
                        help="parallel build jobs")
    args = parser.parse_args()

    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], cwd=here, check=True,
                          capture_output=True, text=True).stdout.strip()
    scratch = os.path.abspath(args.scratch or os.path.join(root, "build-mutants"))
    if os.path.commonpath([scratch, root]) == root and \
            not os.path.relpath(scratch, root).startswith("build"):
        sys.exit("the scratch directory inside the tree must be named build...: git ignores "
                 "those, so the copy does not copy itself")
    copy, logs = os.path.join(scratch, "tree"), os.path.join(scratch, "logs")
    os.makedirs(copy, exist_ok=True)
    os.makedirs(logs, exist_ok=True)

    mutants = parse_list(args.list)
    if args.only:
        chosen = set(args.only.split(","))
        unknown = chosen - {m.ident for m in mutants}
        if unknown:
            sys.exit(f"unknown ids: {', '.join(sorted(unknown))}")
        mutants = [m for m in mutants if m.ident in chosen]

    print(f"copying {root} into {copy}", flush=True)
    sync_copy(root, copy)
    build = ["cmake", "--build", "--preset", args.preset, "-j", str(args.jobs)]
    base_log = os.path.join(logs, "unchanged.log")
    open(base_log, "w").close()
    status, _ = run(["cmake", "--preset", args.preset, "-DFINALCON_WERROR=OFF"], copy, base_log)
    if status == 0:
        status, _ = run(build, copy, base_log)
    if status != 0:
        print(f"the unchanged copy does not build: see {base_log}")
        return 2
    regexes = {"" if args.full else m.tests for m in mutants}
    # Every test a mutant runs must pass without it.
    base_tests = "" if "" in regexes else "|".join(f"({r})" for r in sorted(regexes))
    print("running the tests on the unchanged copy", flush=True)
    status, output = run(ctest_command(args.preset, base_tests, args.timeout), copy, base_log)
    if status != 0:
        print(f"the unchanged copy fails {', '.join(failed_tests(output)) or 'its tests'}: "
              f"see {base_log}")
        return 2

    results = []  # (mutant, outcome, detail, seconds)
    for m in mutants:
        started = time.monotonic()
        target = os.path.join(copy, m.path)
        log = os.path.join(logs, f"{m.ident}.log")
        open(log, "w").close()
        if not os.path.isfile(target):
            results.append((m, "stale", f"no file {m.path}", 0.0))
            print(f"{m.ident}: stale (no file {m.path})", flush=True)
            continue
        with open(target, encoding="utf-8") as f:
            original = f.read()
        count = original.count(m.snippet)
        if count != 1:
            detail = "snippet not found" if count == 0 else f"snippet found {count} times"
            results.append((m, "stale", detail, 0.0))
            print(f"{m.ident}: stale ({detail})", flush=True)
            continue
        mutated = original.replace(m.snippet, m.replacement)
        try:
            with open(target, "w", encoding="utf-8") as f:
                f.write(mutated)
            print(f"{m.ident}: building", end="", flush=True)
            status, _ = run(build, copy, log)
            if status != 0:
                outcome, detail = "does not build", f"see {log}"
            else:
                tests = "" if args.full else m.tests
                print(f", testing ({tests or 'the whole suite'})", end="", flush=True)
                status, output = run(ctest_command(args.preset, tests, args.timeout), copy, log)
                if status == 0:
                    outcome, detail = "SURVIVES", ""
                else:
                    outcome = "caught"
                    detail = ", ".join(failed_tests(output)) or f"ctest status {status}"
        finally:
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)
        seconds = time.monotonic() - started
        results.append((m, outcome, detail, seconds))
        print(f": {outcome} {detail} ({seconds:.0f} s)", flush=True)
    # The copy's build holds the last mutant's objects until the next build: rebuild it now, so
    # that the copy and its build are the tree's again.
    run(build, copy, base_log)

    print()
    width = max((len(m.ident) for m, *_ in results), default=2)
    for m, outcome, detail, _ in results:
        print(f"{m.ident:<{width}}  {outcome:<14}  {m.description}")
        if detail:
            print(f"{'':<{width}}  {'':<14}  {detail}")
    survivors = [m.ident for m, outcome, *_ in results if outcome == "SURVIVES"]
    print(f"\n{len(results)} mutants: {len(survivors)} survive"
          + (f" ({', '.join(survivors)})" if survivors else "") + f"; logs in {logs}")
    return 1 if any(outcome in ("stale", "does not build") for _, outcome, *_ in results) else 0


if __name__ == "__main__":
    sys.exit(main())

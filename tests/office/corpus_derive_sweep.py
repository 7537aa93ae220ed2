#!/usr/bin/env python3
"""--derive over a folder of real office files: every document against
itself and against the next document of its kind. Each pair either is
refused with status 2 (documents that cannot be compared) or gives a list
that the answer passes in full (--try scores 100/100), within the time
bound. Exit status 77 (skipped) when the folder is absent.

    corpus_derive_sweep.py GRADER FOLDER...   (the first folder that exists;
                                               PINGFEN_OFFICE_CORPUS instead)

Bound: OFFICE_SWEEP_SECONDS (default 5) of wall time per derive.
"""
import collections
import os
import subprocess
import sys
import tempfile

from corpus_sweep import KINDS, corpus_folder


def main():
    grader = sys.argv[1]
    folder = corpus_folder(sys.argv[2:])
    if folder is None:
        return 77
    seconds = float(os.environ.get("OFFICE_SWEEP_SECONDS", "5"))
    by_kind = collections.defaultdict(list)
    for top, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            kind = KINDS.get(name.rsplit(".", 1)[-1].lower())
            if kind:
                by_kind[kind].append(os.path.join(top, name))
    failures, pairs = [], 0
    with tempfile.TemporaryDirectory() as work:
        checks = os.path.join(work, "derived.checks")
        for files in by_kind.values():
            for original, answer in [(f, f) for f in files] + list(zip(files, files[1:])):
                pairs += 1
                try:
                    derived = subprocess.run([grader, "--derive", original, answer],
                                             capture_output=True, timeout=seconds)
                except subprocess.TimeoutExpired:
                    failures.append("%s %s: over %.1f s" % (original, answer, seconds))
                    continue
                if derived.returncode == 2:
                    continue
                if derived.returncode != 0:
                    failures.append("%s %s: exit status %d" % (original, answer, derived.returncode))
                    continue
                with open(checks, "wb") as out:
                    out.write(derived.stdout)
                tried = subprocess.run([grader, "--try", answer, "@" + checks],
                                       capture_output=True, timeout=seconds * 4)
                lines = tried.stdout.decode(errors="replace").strip().splitlines()
                if tried.returncode != 0 or not lines or not lines[-1].endswith("100/100"):
                    failures.append("%s %s: the answer does not pass its list: %s"
                                    % (original, answer, lines[-1] if lines else "no output"))
    print("%d pairs derived" % pairs)
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

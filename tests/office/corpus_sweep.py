#!/usr/bin/env python3
"""Grades every document of a folder of real office files with
pingfen-office-grader --try, with a check list that reaches every reader of
the document's kind: no crash, no hang, and each document within its time
and memory bound. Exit status 77 (skipped) when the folder is absent.

    corpus_sweep.py GRADER FOLDER...   (the first folder that exists is swept;
                                        PINGFEN_OFFICE_CORPUS, when set, instead)

Bounds: OFFICE_SWEEP_SECONDS (default 5) of wall time and OFFICE_SWEEP_MB
(default 512) of peak resident memory per document.
"""
import os
import subprocess
import sys
import time

CHECKS = {
    "text": "contains 的; paragraph 1 style 正文; paragraph 1 align center; text a font 宋体; "
            "text a bold; page size A4; page margin-top 2cm; header a; footer a; table 1 rows 2; "
            "table 1 cell 1 1 a; picture",
    "spreadsheet": "sheet 1 name a; cell A1 value 1; cell B2 formula =SUM(A1:A2); "
                   "cell A1 format General; column A width 8; merged A1:B1; range A1:B9 sorted; "
                   "chart column; chart pie A1:B5; cell A1 indent 1; validation A1:B2; "
                   "autofilter A values a; autofilter B top 3; conditional A1:A2 fill FF0000; "
                   "range A1:C9 sorted A ascending then B descending; subtotals; chart 1 title; "
                   "chart 1 x-title; chart 1 legend right; chart 1 series a; chart 1 data-labels",
    "presentation": "slides 1; slide 1 title a; slide 1 text a; slide 1 layout title; "
                    "slide 1 picture; slide 1 transition",
}
# The page's marks: borders, page-number fields, watermarks, drop caps.
CHECKS["text"] += ("; page border-style art; page-number format roman; page-number start 2; "
                   "watermark text a; watermark picture; paragraph 1 drop-cap-font 宋体")
KINDS = {"docx": "text", "docm": "text", "odt": "text", "xlsx": "spreadsheet",
         "xlsm": "spreadsheet", "ods": "spreadsheet", "pptx": "presentation",
         "pptm": "presentation", "odp": "presentation"}


def corpus_folder(candidates):
    """The folder to sweep: PINGFEN_OFFICE_CORPUS when set, else the first of
    `candidates` that exists; None (and says so) when there is none."""
    if os.environ.get("PINGFEN_OFFICE_CORPUS"):
        candidates = [os.environ["PINGFEN_OFFICE_CORPUS"]]
    folder = next((f for f in candidates if os.path.isdir(f)), None)
    if folder is None:
        print("skipped: no document folder at " + " or ".join(candidates))
    return folder


def main():
    grader = sys.argv[1]
    folder = corpus_folder(sys.argv[2:])
    if folder is None:
        return 77
    seconds = float(os.environ.get("OFFICE_SWEEP_SECONDS", "5"))
    megabytes = float(os.environ.get("OFFICE_SWEEP_MB", "512"))
    failures, count, slowest, largest = [], 0, (0, ""), (0, "")
    for top, _, names in sorted(os.walk(folder)):
        for name in sorted(names):
            path = os.path.join(top, name)
            kind = KINDS.get(name.rsplit(".", 1)[-1].lower())
            if kind is None and not name.lower().endswith((".doc", ".xls", ".ppt")):
                continue
            checks = CHECKS.get(kind, "exists")
            count += 1
            start = time.monotonic()
            process = subprocess.Popen([grader, "--try", path, checks], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            # Reaped here, not by Popen, for the child's own resource usage.
            while True:
                pid, status, usage = os.wait4(process.pid, os.WNOHANG)
                if pid:
                    break
                if time.monotonic() - start > seconds * 4:
                    process.kill()  # a hang: reaped on the next round
                time.sleep(0.002)
            process.returncode = 0  # reaped: Popen must not wait again
            elapsed = time.monotonic() - start
            peak = usage.ru_maxrss / 1024
            slowest = max(slowest, (elapsed, path))
            largest = max(largest, (peak, path))
            code = os.waitstatus_to_exitcode(status)
            if code not in (0, 1):
                failures.append("%s: exit status %d" % (path, code))
            elif elapsed > seconds:
                failures.append("%s: %.2f s (bound %.1f s)" % (path, elapsed, seconds))
            elif peak > megabytes:
                failures.append("%s: %.0f MB (bound %.0f MB)" % (path, peak, megabytes))
    print("%d documents; slowest %.3f s (%s); largest %.0f MB (%s)"
          % (count, slowest[0], slowest[1], largest[0], largest[1]))
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

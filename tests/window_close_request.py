#!/usr/bin/python3
"""End to end on a virtual desktop: a close request from the desktop (what a
window manager sends when the close box is clicked) is honoured by the results
window, which hands in, and by the start form, which ends the manual mode,
also while busy programs load every core. Run by CTest under xvfb-run.

  window_close_request.py BUILD_FOLDER [--wm] [--load N] [--runs N]
                          [--examinees N] [--manual-runs N] [--option-chars N]
                          [--delay S] [--count]

--wm starts openbox first; --load N keeps N busy loops running (default: one
per core); --runs N window runs (default 3); --examinees N examinees graded in
the manual mode before its start form is closed (default 2): the odd ones
handed in by the results window's close box, the even ones by its 退出(&C),
and the start form asked to close the moment it is back; --manual-runs N
repeats the manual mode N times (default 1); --option-chars N
lengthens every option of the paper by N characters, so that the window shows
the first question's options in steps while the request comes; --delay S
waits S seconds between the window's showing and the request; --count only
counts how many requests were honoured instead of failing at the first one
ignored.
"""
import argparse
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_desktop import Desktop  # noqa: E402

ADMISSION_NO = "2026121500001"
RESULTS_TITLE = "考生:"
START_TITLE = "系统评分模块"
HAND_IN = "clipboard 交卷|21.|16.5|37.5"
# A request is honoured when the program acts on it within this time, load
# or not: a user's click gets no second chance.
HONOUR_SECONDS = 10
POLL_SECONDS = 0.01  # how closely a window's showing is watched
SHOW_SECONDS = 120
DELAY = 0.0


class Failure(Exception):
    pass


class Children:
    """Every process this test starts, ended by pid when it finishes."""

    def __init__(self):
        self.procs = []

    def start(self, args, **kwargs):
        proc = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.procs.append(proc)
        return proc

    def end(self, proc):
        if proc.poll() is None:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        proc.wait()

    def end_all(self):
        for proc in reversed(self.procs):
            self.end(proc)


def wait_exit(proc, seconds):
    try:
        return proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None


class Exam:
    def __init__(self, build, root, children, option_chars=0):
        self.build = build
        self.root = root
        self.children = children
        self.windows = os.path.join(root, "windows")
        os.makedirs(self.windows)
        self.env = dict(os.environ)
        self.env.update(PINGFEN_WINDOWS=self.windows, HOME=root,
                        XDG_CONFIG_HOME=os.path.join(root, "config"),
                        XDG_DATA_HOME=os.path.join(root, "data"),
                        PINGFEN_ACCESSCODE="4711")
        exam = os.path.join(root, "exam")
        subprocess.run([os.path.join(build, "tools/sample-exam/pingfen-sample-exam"), exam,
                        "--build", build], check=True, stdout=subprocess.DEVNULL, env=self.env)
        # The manual mode's layout beside the program: <number>.bak is the
        # examinee folder, <number> the grading folder, sysdata/client.mdb lists
        # the number.
        self.examinee = os.path.join(exam, ADMISSION_NO + ".bak")
        self.grading = os.path.join(exam, ADMISSION_NO)
        os.rename(os.path.join(exam, "examinee"), self.examinee)
        os.rename(os.path.join(exam, "grading"), self.grading)
        os.makedirs(os.path.join(exam, "sysdata"), exist_ok=True)
        with sqlite3.connect(os.path.join(exam, "sysdata", "client.mdb")) as client:
            client.execute("create table tbl_restore (c_studentid text)")
            client.execute("insert into tbl_restore values (?)", (ADMISSION_NO,))
        client.close()
        # Long options (rich text beyond 5 KB): the window shows them in
        # steps and lets its messages run between the steps.
        if option_chars:
            with sqlite3.connect(os.path.join(self.grading, "pbase.mdb")) as bank:
                bank.execute("update tbl_ChoiceVice set M_AnswerCont = M_AnswerCont || ?",
                             ("。" * option_chars,))
            bank.close()
        self.program = os.path.join(exam, "program", "pingfen")
        self.shell_out = os.path.join(root, "shell.out")

    def start_shell(self):
        socket = os.path.join(self.windows, "KRScore")
        if os.path.exists(socket):
            os.unlink(socket)
        out = open(self.shell_out, "w")
        shell = self.children.start([os.path.join(self.build, "tools/examshell/examshell")],
                                    stdout=out, stderr=subprocess.STDOUT, env=self.env)
        out.close()
        for _ in range(100):
            if os.path.exists(socket):
                return shell
            time.sleep(0.1)
        raise Failure("the exam shell did not start")

    def hand_ins(self):
        with open(self.shell_out, encoding="utf-8", errors="replace") as f:
            return f.read().count(HAND_IN)

    def wait_hand_ins(self, count, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.hand_ins() >= count:
                return True
            time.sleep(0.05)
        return False

    def start(self, command_line):
        return self.children.start([self.program, command_line], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def close_results_window(desktop, exam, what, by_button=False):
    """Asks the results window to close (its close box, or 退出(&C) by its
    mnemonic); True when it handed in at once."""
    window = desktop.wait_for_window(RESULTS_TITLE, SHOW_SECONDS)
    if window is None:
        raise Failure(f"{what}: the results window did not show")
    before = exam.hand_ins()
    time.sleep(DELAY)
    if by_button:
        desktop.press_alt(window, "c")
    else:
        desktop.request_close(window)
    return exam.wait_hand_ins(before + 1, HONOUR_SECONDS)


def window_runs(desktop, exam, runs, count_only):
    honoured = 0
    command_line = f"1,{exam.examinee}/,{exam.grading},{ADMISSION_NO},0"
    for n in range(runs):
        shell = exam.start_shell()
        run = exam.start(command_line)
        ok = close_results_window(desktop, exam, f"window run {n + 1}")
        status = wait_exit(run, HONOUR_SECONDS) if ok else None
        exam.children.end(run)
        exam.children.end(shell)
        if ok and status == 0:
            honoured += 1
        elif not count_only:
            raise Failure(f"window run {n + 1}: the close request was ignored "
                          f"(handed in: {ok}, exit status {status})")
    return honoured, runs


def manual_runs(desktop, exam, examinees, count_only):
    """The manual mode: access code, then examinee after examinee handed in
    by closing the results window, then the start form closed."""
    honoured = total = 0
    shell = exam.start_shell()
    run = exam.start("manual")
    try:
        dialog = desktop.wait_for_window(START_TITLE, SHOW_SECONDS)
        if dialog is None:
            raise Failure("manual mode: no access-code dialog")
        desktop.type_text(dialog, exam.env["PINGFEN_ACCESSCODE"])
        for n in range(examinees):
            form = wait_for_new_window(desktop, START_TITLE, dialog, SHOW_SECONDS)
            if form is None:
                raise Failure(f"manual mode, examinee {n + 1}: the start form did not show")
            desktop.press_return(form)  # 确定 (the default button)
            confirm = desktop.wait_for_window("路径是否正确", SHOW_SECONDS)
            if confirm is None:
                raise Failure(f"manual mode, examinee {n + 1}: no folder confirmation")
            desktop.press_return(confirm)  # Yes
            total += 1
            by_button = n % 2 == 1
            if close_results_window(desktop, exam, f"manual mode, examinee {n + 1}", by_button):
                honoured += 1
            elif not count_only:
                raise Failure(f"manual mode, examinee {n + 1}: the close request was ignored")
            else:
                return honoured, total  # the run cannot go on without the hand-in
            dialog = None
        # Back on the start form after the last hand-in: closing it the moment
        # it shows ends the manual mode.
        form = desktop.wait_for_window(START_TITLE, SHOW_SECONDS, poll=POLL_SECONDS)
        if form is None:
            raise Failure("manual mode: the start form did not come back")
        total += 1
        desktop.request_close(form)
        status = wait_exit(run, HONOUR_SECONDS)
        if status == 0:
            honoured += 1
        elif not count_only:
            raise Failure(f"manual mode: closing the start form was ignored (status {status})")
    finally:
        exam.children.end(run)
        exam.children.end(shell)
    return honoured, total


def wait_for_new_window(desktop, prefix, old, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for window, viewable in desktop.windows(prefix):
            if viewable and (old is None or window.id != old.id):
                return window
        time.sleep(0.05)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wm", action="store_true")
    parser.add_argument("--load", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--examinees", type=int, default=2)
    parser.add_argument("--manual-runs", type=int, default=1)
    parser.add_argument("--count", action="store_true")
    parser.add_argument("--option-chars", type=int, default=0)
    parser.add_argument("--delay", type=float, default=0.0)
    args = parser.parse_args()
    global DELAY
    DELAY = args.delay

    children = Children()
    root = tempfile.mkdtemp(prefix="pingfen-close-")
    try:
        if args.wm:
            children.start(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            time.sleep(1)
        exam = Exam(os.path.abspath(args.build), root, children, args.option_chars)
        desktop = Desktop()
        # Busy loops, bounded in time even if this script dies.
        for _ in range(args.load):
            children.start(["timeout", "600", "sh", "-c", "while :; do :; done"])
        window = window_runs(desktop, exam, args.runs, args.count)
        manual = (0, 0)
        for _ in range(args.manual_runs):
            honoured, total = manual_runs(desktop, exam, args.examinees, args.count)
            manual = (manual[0] + honoured, manual[1] + total)
        wm = "openbox" if args.wm else "no window manager"
        print(f"{wm}, {args.load} busy loops: results window {window[0]}/{window[1]} honoured, "
              f"manual mode {manual[0]}/{manual[1]} honoured")
        if args.count:
            return 0
        print("every close request was honoured")
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        children.end_all()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

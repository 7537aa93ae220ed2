"""Test fixtures of the score service: fresh stores of both kinds, the service as a child process."""
import atexit
import itertools
import os
import signal
import subprocess
import sys
import tempfile
import unittest

from pingfen_score_service import store as stores

from . import throwaway_postgres

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # holds the package
FAST_ROUNDS = 1000  # password hashing rounds of test cards: the tests check logic, not cost
_cluster = None
_names = itertools.count()


def postgres_cluster():
    """One throw-away cluster for the whole test run, stopped when the run ends.

    Without PostgreSQL installed the PostgreSQL cases are skipped, except under CI, which
    installs it (scripts/install-deps.sh) and must run them.
    """
    global _cluster
    if _cluster is None:
        if throwaway_postgres.server_bin_folder() is None and not os.environ.get("CI"):
            raise unittest.SkipTest("PostgreSQL is not installed")
        _cluster = throwaway_postgres.ThrowawayPostgres()
        atexit.register(_cluster.stop)
    return _cluster


class SqliteStores:
    """Mixin: fresh_store_location() gives a new SQLite file in a temporary folder."""
    store_kind = "sqlite"

    def fresh_store_location(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        return os.path.join(folder.name, "scores.sqlite")


class PostgresStores:
    """Mixin: fresh_store_location() gives a new database of the test run's PostgreSQL cluster."""
    store_kind = "postgresql"

    def fresh_store_location(self):
        return postgres_cluster().new_database("t%d_%d" % (os.getpid(), next(_names)))


def fill_store(location, cards, campaigns):
    """Opens the store at `location` and adds cards (card, password, id, subjects) and campaigns."""
    store = stores.open_store(location)
    store.add_cards(cards, FAST_ROUNDS)
    for campaign in campaigns:
        store.add_campaign(campaign)
    return store


class ServiceProcess:
    """score_service.py serve on a free port of 127.0.0.1; stop() ends it and its workers."""

    def __init__(self, location, arguments, log_folder):
        self.log = open(os.path.join(log_folder, "service.log"), "wb")
        self.process = subprocess.Popen(
            [sys.executable, "-m", "pingfen_score_service", "serve", "--port", "0", "--db", location,
             *arguments], stdout=subprocess.PIPE, stderr=self.log, cwd=SOURCE)
        line = self.process.stdout.readline().decode("utf-8")
        if "http://" not in line:
            self.stop()
            raise RuntimeError("the service did not start: %r" % line)
        self.url = line[line.index("http://"):].strip().replace("?wsdl", "")
        self.host, self.port = self.url[len("http://"):].strip("/").split(":")
        self.port = int(self.port)

    def workers(self):
        """Process ids of the master's current worker processes."""
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry, "rb") as stat:
                        fields = stat.read().rsplit(b")", 1)[1].split()
                except OSError:
                    continue
                if int(fields[1]) == self.process.pid:
                    found.append(int(entry))
        return found

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                for worker in self.workers():
                    os.kill(worker, signal.SIGKILL)
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.log.close()

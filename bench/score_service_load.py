#!/usr/bin/python3
"""Load benchmark of the score service: 20,000 uploads from 64 concurrent clients on 127.0.0.1.

For each store (SQLite, then PostgreSQL in a throw-away cluster with fsync on) it runs the same load
against two servers started the same way (gunicorn, 2 workers of 16 threads):
  floor    a bare WSGI application that only deciphers the request and stores it;
  service  the score service (login, checks, one counted upload per transaction).
The floor parses the request with lxml, deciphers it and inserts one row. The two alternate,
--rounds times each on fresh databases; the servers run on the first --server-cores of the CPUs
this process may use, the load clients on the others. It prints throughput, median and
99th-percentile latency, the service's time and p99 as ratios to the floor's in each round, and
checks that every acknowledged upload is in the database exactly once.

  bench/score_service_load.py [--uploads 20000] [--clients 64] [--stores sqlite,postgresql]
                              [--rounds 2] [--server-cores 4]
  bench/score_service_load.py --faults    (the same load while workers, a master and PostgreSQL fail)

Test cards use 1000 PBKDF2 rounds instead of the default 200,000; the time one login costs at the
default is printed beside the figures.
"""
import argparse
import datetime
import hashlib
import http.client
import multiprocessing
import os
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from lxml import etree

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
# The service's source folder: its package and its test fixtures.
sys.path.insert(0, os.path.join(HERE, "..", "tools", "score-service"))
from pingfen_score_service import acceptance, scrambler  # noqa: E402
from pingfen_score_service import store as stores  # noqa: E402
from tests import service_testing, throwaway_postgres  # noqa: E402
from tests.soap_requests import reply_word, upload_envelope  # noqa: E402

SUBJECTS = (1, 2, 3, 4)
CLIENT_PROCESSES = 4  # the clients run as threads of a few processes: one would be GIL-bound
CARD_ROUNDS = 1000
REPLY = ('<?xml version="1.0" encoding="UTF-8"?><soap11env:Envelope xmlns:soap11env='
         '"http://schemas.xmlsoap.org/soap/envelope/"><soap11env:Body><UploadTestScoreResponse '
         'xmlns="http://tempuri.org/"><UploadTestScoreResult>Finish0</UploadTestScoreResult>'
         '</UploadTestScoreResponse></soap11env:Body></soap11env:Envelope>').encode("utf-8")
FLOOR_TABLE = ("CREATE TABLE IF NOT EXISTS uploads(card TEXT, subject INTEGER, exam_kind INTEGER, "
               "score INTEGER, request_time TEXT, id_number TEXT, password TEXT)")


# --- the floor: decipher and store, nothing else ---

def floor_application(location):
    local = threading.local()
    postgres = location.startswith("postgresql://")

    def connection():
        if getattr(local, "pid", None) != os.getpid():
            if postgres:
                import psycopg2
                local.db = psycopg2.connect(location)
                local.db.autocommit = True
            else:
                local.db = sqlite3.connect(location, timeout=30, isolation_level=None)
            local.pid = os.getpid()
        return local.db

    parser = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False)

    def application(environ, start_response):
        body = environ["wsgi.input"].read(int(environ.get("CONTENT_LENGTH") or 0))
        values = {element.tag.rpartition("}")[2]: element.text or ""
                  for element in etree.fromstring(body, parser).iter()
                  if isinstance(element.tag, str)}

        def field(name):
            return values.get(name.decode(), "")
        stamp = field(b"Time")
        key = "KR" + stamp
        subject = int(field(b"subjectNo"))
        row = (scrambler.decipher(field(b"Key"), key), subject, int(field(b"examKind")),
               scrambler.decipher_number(field(b"score"), str(subject)), stamp,
               scrambler.decipher(field(b"idNumber"), key),
               scrambler.decipher(field(b"Password"), key))
        cursor = connection().cursor()
        cursor.execute("INSERT INTO uploads VALUES (%s)" % ", ".join(
            ["%s" if postgres else "?"] * len(row)), row)
        start_response("200 OK", [("Content-Type", "text/xml; charset=utf-8"),
                                  ("Content-Length", str(len(REPLY)))])
        return [REPLY]

    return application


def serve_floor(location, port_file):
    """Runs in a child process: the floor under the service's own gunicorn set-up."""
    from pingfen_score_service import score_server
    if location.startswith("postgresql://"):
        import psycopg2
        db = psycopg2.connect(location)
        with db, db.cursor() as cursor:
            cursor.execute(FLOOR_TABLE)
        db.close()
    else:
        db = sqlite3.connect(location, isolation_level=None)
        db.execute("PRAGMA journal_mode = WAL")
        db.execute(FLOOR_TABLE)
        db.close()
    options = argparse.Namespace(host="127.0.0.1", port=0, workers=2, threads=16,
                                 client_timeout=10, worker_timeout=60, verbose=False,
                                 max_client_connections=1000)
    score_server.serve(lambda url: floor_application(location), options)


class FloorProcess(service_testing.ServiceProcess):
    def __init__(self, location, log_folder):
        self.log = open(os.path.join(log_folder, "floor.log"), "wb")
        self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--serve-floor",
                                         location], stdout=subprocess.PIPE, stderr=self.log)
        line = self.process.stdout.readline().decode("utf-8")
        if "http://" not in line:
            self.stop()
            raise RuntimeError("the floor did not start: %r" % line)
        self.host, port = line[line.index("http://") + 7:].split("/")[0].split(":")
        self.port = int(port)


# --- the load ---

def make_requests(count):
    """(card, subject, body) for `count` uploads: each card once per subject, stamped now."""
    now = acceptance.request_time_text(datetime.datetime.now())
    requests = []
    for n in range(count):
        card, subject = "C%06d" % (n // len(SUBJECTS)), SUBJECTS[n % len(SUBJECTS)]
        requests.append((card, subject, upload_envelope(card, "pw" + card, "ID" + card, subject,
                                                        2, 60 + n % 41, now)))
    return requests


CORES = {"server": None, "client": None}


def client_process(host, port, requests, threads, results):
    """Sends `requests` from `threads` keep-alive connections; puts (acknowledged, latencies)."""
    if CORES["client"]:
        os.sched_setaffinity(0, CORES["client"])
    lock = threading.Lock()
    queue = list(reversed(requests))
    acknowledged, latencies, failures = [], [], []

    def client():
        connection = http.client.HTTPConnection(host, port, timeout=60)
        while True:
            with lock:
                if not queue:
                    break
                card, subject, body = queue.pop()
            began = time.perf_counter()
            try:
                connection.request("POST", "/", body, {"Content-Type": "text/xml; charset=utf-8",
                                                       "SOAPAction": "UploadTestScore"})
                reply = connection.getresponse()
                word = reply_word(reply.read().decode("utf-8"))
            except (OSError, http.client.HTTPException) as error:
                connection.close()
                connection = http.client.HTTPConnection(host, port, timeout=60)
                failures.append(str(error))
                continue
            elapsed = time.perf_counter() - began
            with lock:
                latencies.append(elapsed)
                if reply.status == 200 and word.startswith("Finish"):
                    acknowledged.append((card, subject))
                else:
                    failures.append("%d %s" % (reply.status, word))
        connection.close()

    workers = [threading.Thread(target=client) for _ in range(threads)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    results.put((acknowledged, latencies, failures[:5]))


def run_load(server, requests, clients):
    context = multiprocessing.get_context("fork")
    results = context.Queue()
    slices = [requests[i::CLIENT_PROCESSES] for i in range(CLIENT_PROCESSES)]
    began = time.perf_counter()
    processes = [context.Process(target=client_process,
                                 args=(server.host, server.port, part, clients // CLIENT_PROCESSES,
                                       results)) for part in slices]
    for process in processes:
        process.start()
    gathered = [results.get(timeout=1800) for _ in processes]
    elapsed = time.perf_counter() - began
    for process in processes:
        process.join()
    acknowledged = [pair for part in gathered for pair in part[0]]
    latencies = sorted(value for part in gathered for value in part[1])
    failures = [text for part in gathered for text in part[2]]
    return elapsed, acknowledged, latencies, failures


def stored_pairs(location, floor):
    if floor:
        if location.startswith("postgresql://"):
            import psycopg2
            db = psycopg2.connect(location)
            with db, db.cursor() as cursor:
                cursor.execute("SELECT card, subject FROM uploads")
                rows = cursor.fetchall()
            db.close()
            return rows
        db = sqlite3.connect(location)
        rows = db.execute("SELECT card, subject FROM uploads").fetchall()
        db.close()
        return rows
    store = stores.open_store(location)
    try:
        return [(row[1], row[2]) for row in store.uploads_of("B")]
    finally:
        store.close()


def exactly_once(acknowledged, stored):
    return (len(set(acknowledged)) == len(acknowledged) and len(stored) == len(set(stored))
            and set(stored) == set(acknowledged))


def measure(kind, role, location, requests, clients, folder):
    if role == "floor":
        server = FloorProcess(location, folder)
    else:
        cards = [(card, "pw" + card, "ID" + card, []) for card in sorted({r[0] for r in requests})]
        store = stores.open_store(location)
        store.add_cards(cards, CARD_ROUNDS)
        store.add_campaign("B")
        store.close()
        # The load comes from one address: the per-address limit is lifted as for a proxy.
        server = service_testing.ServiceProcess(location, ["--campaign", "B", "--workers", "2",
                                                           "--threads", "16",
                                                           "--max-client-connections", "1000"],
                                                folder)
    try:
        elapsed, acknowledged, latencies, failures = run_load(server, requests, clients)
    finally:
        server.stop()
    stored = stored_pairs(location, role == "floor")
    return {"store": kind, "server": role, "seconds": elapsed,
            "per_second": len(acknowledged) / elapsed,
            "p50_ms": 1000 * statistics.median(latencies) if latencies else float("nan"),
            "p99_ms": 1000 * latencies[int(0.99 * (len(latencies) - 1))] if latencies else 0,
            "acknowledged": len(acknowledged), "exactly_once": exactly_once(acknowledged, stored),
            "failures": failures}


# --- the same load while things break ---

def fault_client(servers, requests, threads, progress, results):
    """Sends each request until it is acknowledged, moving to the other instance when one fails
    (as a balancer would); the same bytes each time, so a request sent again counts once."""
    if CORES["client"]:
        os.sched_setaffinity(0, CORES["client"])
    lock = threading.Lock()
    queue = list(reversed(requests))
    acknowledged, failures = [], []

    def client(index):
        server = index % len(servers)
        connection = None
        while True:
            with lock:
                if not queue:
                    break
                card, subject, body = queue.pop()
            while True:
                try:
                    if connection is None:
                        connection = http.client.HTTPConnection(*servers[server], timeout=30)
                    connection.request("POST", "/", body, {"Content-Type": "text/xml; charset=utf-8",
                                                           "SOAPAction": "UploadTestScore"})
                    reply = connection.getresponse()
                    word = reply_word(reply.read().decode("utf-8"))
                    if reply.status == 200 and word.startswith("Finish"):
                        break
                    failures.append("%d %s" % (reply.status, word))
                except (OSError, http.client.HTTPException) as error:
                    failures.append(type(error).__name__)
                if connection is not None:
                    connection.close()
                connection = None
                server = (server + 1) % len(servers)
                time.sleep(0.05)
            with lock:
                acknowledged.append((card, subject))
            with progress.get_lock():
                progress.value += 1
        if connection is not None:
            connection.close()

    workers = [threading.Thread(target=client, args=(i,)) for i in range(threads)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    results.put((acknowledged, failures))


def run_faults(arguments):
    """Two instances on one PostgreSQL database under the load; at a quarter of the uploads a
    worker of the first is killed, at a third a worker of the second is stopped for 20 s, at half
    the first instance's master is killed (its workers follow), at three quarters PostgreSQL is
    restarted. Every acknowledged upload must be stored exactly once."""
    requests = make_requests(arguments.uploads)
    cluster = throwaway_postgres.ThrowawayPostgres(durable=True)
    try:
        with tempfile.TemporaryDirectory() as folder:
            location = cluster.new_database("faults")
            cards = [(card, "pw" + card, "ID" + card, []) for card in sorted({r[0] for r in requests})]
            store = stores.open_store(location)
            store.add_cards(cards, CARD_ROUNDS)
            store.add_campaign("B")
            store.close()
            instances = []
            for number in range(2):
                log_folder = os.path.join(folder, str(number))
                os.mkdir(log_folder)
                instances.append(service_testing.ServiceProcess(
                    location, ["--campaign", "B", "--workers", "2", "--threads", "16",
                               "--max-client-connections", "1000"], log_folder))
            context = multiprocessing.get_context("fork")
            progress, results = context.Value("i", 0), context.Queue()
            servers = [(instance.host, instance.port) for instance in instances]
            began = time.perf_counter()
            processes = [context.Process(target=fault_client, args=(
                servers, requests[i::CLIENT_PROCESSES], arguments.clients // CLIENT_PROCESSES,
                progress, results)) for i in range(CLIENT_PROCESSES)]
            for process in processes:
                process.start()
            events = [(0.25, "SIGKILL a worker of instance 1"), (0.33, "SIGSTOP a worker of "
                      "instance 2 for 20 s"), (0.5, "SIGKILL the master of instance 1"),
                      (0.75, "restart PostgreSQL")]
            stopped = None
            while events and any(process.is_alive() for process in processes):
                if progress.value >= events[0][0] * len(requests):
                    _, what = events.pop(0)
                    print("%6.1f s  %d acknowledged: %s" % (time.perf_counter() - began,
                                                            progress.value, what), flush=True)
                    if what.startswith("SIGKILL a worker"):
                        os.kill(instances[0].workers()[0], signal.SIGKILL)
                    elif what.startswith("SIGSTOP"):
                        stopped = instances[1].workers()[0]
                        os.kill(stopped, signal.SIGSTOP)
                        threading.Timer(20, os.kill, (stopped, signal.SIGCONT)).start()
                    elif what.startswith("SIGKILL the master"):
                        workers = instances[0].workers()
                        instances[0].process.kill()
                        instances[0].process.wait()
                        for worker in workers:  # orphans would notice within a second anyway
                            try:
                                os.kill(worker, signal.SIGKILL)
                            except ProcessLookupError:
                                pass
                    else:
                        cluster.restart()
                time.sleep(0.02)
            gathered = [results.get(timeout=1800) for _ in processes]
            elapsed = time.perf_counter() - began
            for process in processes:
                process.join()
            acknowledged = [pair for part in gathered for pair in part[0]]
            failures = [text for part in gathered for text in part[1]]
            stored = stored_pairs(location, False)
            connection = http.client.HTTPConnection(*servers[1], timeout=30)
            connection.request("GET", "/status.json")
            import json
            figures = json.loads(connection.getresponse().read().decode("utf-8"))
            connection.close()
            on_status = sum(row["uploads"] for row in figures["subjects"])
            for instance in instances:
                instance.stop()
        print("faults: %.1f s, %.0f/s, acknowledged %d, stored %d, exactly once: %s, /status "
              "counts %d; %d failed attempts sent again (%s)"
              % (elapsed, len(acknowledged) / elapsed, len(acknowledged), len(stored),
                 exactly_once(acknowledged, stored), on_status, len(failures),
                 ", ".join(sorted(set(failures)))[:300]))
        return 0 if exactly_once(acknowledged, stored) and on_status == len(stored) else 1
    finally:
        cluster.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--uploads", type=int, default=20000)
    parser.add_argument("--clients", type=int, default=64)
    parser.add_argument("--stores", default="sqlite,postgresql")
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--server-cores", type=int, default=4)
    parser.add_argument("--faults", action="store_true",
                        help="instead: two instances on PostgreSQL while workers, a master and "
                             "the database fail")
    parser.add_argument("--serve-floor", metavar="DB", help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    if arguments.serve_floor:
        return serve_floor(arguments.serve_floor, None)
    cpus = sorted(os.sched_getaffinity(0))
    if len(cpus) > arguments.server_cores:
        CORES["server"] = set(cpus[:arguments.server_cores])
        CORES["client"] = set(cpus[arguments.server_cores:])
        os.sched_setaffinity(0, CORES["server"])  # the servers started from here inherit it
    if arguments.faults:
        return run_faults(arguments)
    login = time.perf_counter()
    hashlib.pbkdf2_hmac("sha256", b"password", os.urandom(16), stores.DEFAULT_PASSWORD_ROUNDS)
    login = time.perf_counter() - login
    rows = []
    for kind in arguments.stores.split(","):
        requests = make_requests(arguments.uploads)
        cluster = throwaway_postgres.ThrowawayPostgres(durable=True) if kind == "postgresql" else None
        try:
            with tempfile.TemporaryDirectory() as folder:
                for number, role in enumerate(["floor", "service"] * arguments.rounds):
                    name = "%s%d" % (role, number)
                    location = (cluster.new_database(name) if cluster
                                else os.path.join(folder, name + ".sqlite"))
                    rows.append(measure(kind, role, location, requests, arguments.clients, folder))
                    print("%(store)-10s %(server)-8s %(seconds)7.1f s %(per_second)8.0f/s "
                          "p50 %(p50_ms)7.1f ms p99 %(p99_ms)7.1f ms acknowledged %(acknowledged)d "
                          "exactly once: %(exactly_once)s %(failures)s" % rows[-1], flush=True)
        finally:
            if cluster:
                cluster.stop()
    print()
    for floor, service in zip(rows[0::2], rows[1::2]):
        print("%s: service time / floor time = %.2f, p99 / floor p99 = %.2f (targets: at most "
              "2.00)" % (floor["store"], service["seconds"] / floor["seconds"],
                         service["p99_ms"] / floor["p99_ms"]))
    for kind in arguments.stores.split(","):
        pairs = [(f, v) for f, v in zip(rows[0::2], rows[1::2]) if f["store"] == kind]
        if pairs:
            print("%s, all rounds: service time / floor time = %.2f, median of the rounds %.2f; "
                  "median p99 ratio %.2f" % (
                      kind, sum(v["seconds"] for _, v in pairs) / sum(f["seconds"] for f, _ in pairs),
                      statistics.median(v["seconds"] / f["seconds"] for f, v in pairs),
                      statistics.median(v["p99_ms"] / f["p99_ms"] for f, v in pairs)))
    print("servers on CPUs %s, load clients on %s" % (
        sorted(CORES["server"]) if CORES["server"] else "all",
        sorted(CORES["client"]) if CORES["client"] else "all"))
    print("one login at the default %d PBKDF2 rounds: %.0f ms of one core (bench cards: %d rounds)"
          % (stores.DEFAULT_PASSWORD_ROUNDS, login * 1000, CARD_ROUNDS))
    return 0 if all(row["exactly_once"] for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main())

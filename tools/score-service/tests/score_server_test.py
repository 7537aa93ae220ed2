"""Tests of the score service as organisers run it: gunicorn worker processes on 127.0.0.1.

A silent client must not hold up the others, and a worker killed in the middle of a load loses and
doubles no acknowledged upload, on SQLite and on PostgreSQL.
"""
import datetime
import http.client
import ipaddress
import os
import shutil
import signal
import socket
import ssl
import subprocess
import tempfile
import threading
import time
import unittest

from pingfen_score_service import acceptance, scrambler

from . import service_testing
from .soap_requests import reply_word, upload_envelope

CAMPAIGN = "C2026"


def post(host, port, body, timeout=10):
    """(status, reply word) of one upload on a new connection."""
    connection = http.client.HTTPConnection(host, port, timeout=timeout)
    try:
        connection.request("POST", "/", body, {"Content-Type": "text/xml; charset=utf-8",
                                               "SOAPAction": "UploadTestScore"})
        reply = connection.getresponse()
        return reply.status, reply_word(reply.read().decode("utf-8"))
    finally:
        connection.close()


class ServerCases:
    """Mixed with a store kind from service_testing."""

    def start(self, cards, *arguments):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        location = self.fresh_store_location()
        service_testing.fill_store(location, cards, [CAMPAIGN]).close()
        service = service_testing.ServiceProcess(location, ["--campaign", CAMPAIGN, *arguments],
                                                 folder.name)
        self.addCleanup(service.stop)
        return service, location

    def test_a_killed_worker_loses_and_doubles_no_acknowledged_upload(self):
        cards = [("K%03d" % n, "pw", "ID%03d" % n, []) for n in range(40)]
        service, location = self.start(cards, "--workers", "2", "--threads", "4",
                                       "--min-interval", "0", "--required-machine", "9")
        stamp = acceptance.request_time_text(datetime.datetime.now())
        # 40 cards x 5 subjects: 200 distinct uploads; each is sent until it is acknowledged.
        pending = [(card, subject) for card, _, _, _ in cards for subject in range(1, 6)]
        acknowledged = {}
        lock = threading.Lock()
        deadline = time.monotonic() + 90
        killed = []

        def client():
            while time.monotonic() < deadline:
                with lock:
                    if not pending:
                        return
                    card, subject = pending.pop()
                body = upload_envelope(card, "pw", "ID" + card[1:], subject, 2, 60 + subject, stamp)
                while time.monotonic() < deadline:
                    try:
                        status, word = post(service.host, service.port, body)
                    except (OSError, http.client.HTTPException):
                        continue  # the worker died under us: send the same request again
                    if status == 200 and word.startswith("Finish"):
                        with lock:
                            acknowledged[(card, subject)] = word
                            if len(acknowledged) == 60 and not killed:
                                killed.append(service.workers()[0])
                                os.kill(killed[0], signal.SIGKILL)
                        break

        threads = [threading.Thread(target=client) for _ in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(100)
        self.assertTrue(killed)
        self.assertEqual(len(acknowledged), 200)
        rows = service_testing.fill_store(location, [], []).uploads_of(CAMPAIGN)
        stored = [(card, subject) for _, card, subject, *_ in rows]
        self.assertEqual(len(stored), len(set(stored)), "an upload was counted twice")
        self.assertEqual(set(stored), set(acknowledged))
        self.assertTrue(all(word == "Finish8" for word in acknowledged.values()))
        self.assertNotIn(killed[0], service.workers())  # replaced by a new worker


class SqliteServerTest(ServerCases, service_testing.SqliteStores, unittest.TestCase):
    def test_a_silent_client_neither_stalls_others_nor_stays_connected(self):
        service, _ = self.start([("A100", "pwA", "ID-A", [])], "--workers", "1", "--threads", "4",
                                "--client-timeout", "2", "--min-interval", "0")
        # Clients that send half a request head and then nothing.
        silent = []
        for _ in range(3):
            connection = socket.create_connection((service.host, service.port), timeout=10)
            connection.sendall(b"POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le")
            silent.append(connection)
        self.addCleanup(lambda: [connection.close() for connection in silent])
        began = time.monotonic()
        body = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87,
                               acceptance.request_time_text(datetime.datetime.now()))
        self.assertEqual(post(service.host, service.port, body, timeout=5), (200, "Finish2"))
        self.assertLess(time.monotonic() - began, 2)
        # The silent ones are cut off after the client time-out.
        for connection in silent:
            try:
                self.assertEqual(connection.recv(100), b"")
            except ConnectionResetError:
                pass
        self.assertLess(time.monotonic() - began, 8)

    def test_trickling_clients_are_cut_off_and_held_to_a_few_connections(self):
        service, _ = self.start([("A100", "pwA", "ID-A", [])], "--workers", "1", "--threads", "4",
                                "--client-timeout", "10", "--request-timeout", "2",
                                "--max-client-connections", "2", "--min-interval", "0")
        began = time.monotonic()
        trickling, refused = [], []
        for _ in range(6):  # from 127.0.0.1: two are admitted, the others told to come back
            connection = socket.create_connection((service.host, service.port), timeout=10)
            self.addCleanup(connection.close)
            connection.sendall(b"P")
            trickling.append(connection)
        stop = threading.Event()

        def trickle():
            while not stop.wait(0.3):
                for connection in trickling:
                    try:
                        connection.send(b"O")
                    except OSError:
                        pass
        feeder = threading.Thread(target=trickle)
        feeder.start()
        self.addCleanup(lambda: (stop.set(), feeder.join()))
        # Another address is served at once, while the trickling connections are held.
        other = http.client.HTTPConnection(service.host, service.port, timeout=5,
                                           source_address=("127.0.0.2", 0))
        other.request("GET", "/status")
        self.assertEqual(other.getresponse().status, 200)
        other.close()
        self.assertLess(time.monotonic() - began, 2)
        ends = []
        for connection in trickling:
            connection.settimeout(10)
            try:
                data = connection.recv(200)
            except ConnectionResetError:
                data = b""
            ends.append((data.split(b"\r\n")[0], time.monotonic() - began))
        refused = [end for end in ends if end[0].startswith(b"HTTP/1.1 503")]
        self.assertEqual(len(refused), 4, ends)
        cut = [seconds for head, seconds in ends if not head]
        self.assertEqual(len(cut), 2, ends)
        self.assertTrue(all(1.5 < seconds < 8 for seconds in cut), ends)

    def test_the_wsdl_names_the_public_url(self):
        service, _ = self.start([], "--public-url", "https://scores.example/")
        for host in ("attacker.example", "%s:%d" % (service.host, service.port)):
            connection = http.client.HTTPConnection(service.host, service.port, timeout=10)
            connection.request("GET", "/?wsdl", headers={"Host": host})
            text = connection.getresponse().read().decode("utf-8")
            connection.close()
            self.assertIn('location="https://scores.example/"', text)

    def test_a_client_built_from_the_wsdl_by_zeep(self):
        try:
            import zeep
        except ImportError:
            if os.environ.get("CI"):
                raise
            self.skipTest("python3-zeep is not installed")
        service, location = self.start([("A100", "pwA", "ID-A", [])], "--min-interval", "0")
        client = zeep.Client(service.url + "?wsdl")
        self.assertEqual(client.service.CheckCurrentCampaign(CAMPAIGN), "Checked")
        self.assertEqual(client.service.CheckCurrentCampaign("other"), "RegNotBegin")
        stamp = acceptance.request_time_text(datetime.datetime.now())
        key = "KR" + stamp
        header = client.get_element("{http://tempuri.org/}WsHeader")(
            Key=scrambler.encipher("A100", key), Password=scrambler.encipher("pwA", key),
            Time=stamp)
        reply = client.service.UploadTestScore(scrambler.encipher("77", "3"), 3, 1,
                                               scrambler.encipher("ID-A", key),
                                               _soapheaders=[header])
        self.assertEqual(reply, "Finish2")
        self.assertEqual(client.service.UploadTestScore("x", 3, 1, "y"), "NoHeader")
        with self.assertRaises(zeep.exceptions.Fault) as fault:
            client.service.UploadTestScore("not enciphered", 3, 1, scrambler.encipher("ID-A", key),
                                           _soapheaders=[header])
        self.assertIn("score", fault.exception.message)
        rows = service_testing.fill_store(location, [], []).uploads_of(CAMPAIGN)
        self.assertEqual([(row[1], row[4]) for row in rows], [("A100", 77)])

    def test_request_size_and_head_are_bounded(self):
        service, _ = self.start([], "--max-request-bytes", "4096")
        connection = http.client.HTTPConnection(service.host, service.port, timeout=10)
        connection.request("POST", "/", b"<x/>" * 2000, {"Content-Type": "text/xml"})
        self.assertEqual(connection.getresponse().status, 413)
        connection.close()
        connection = http.client.HTTPConnection(service.host, service.port, timeout=10)
        connection.request("GET", "/status", headers={"X-Long": "x" * 20000})
        self.assertEqual(connection.getresponse().status, 400)
        connection.close()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def self_signed_certificate(folder):
    """(certificate file, key file) of a throw-away certificate for 127.0.0.1."""
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
    key = ec.generate_private_key(ec.SECP256R1())
    name = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, "127.0.0.1")])
    now = datetime.datetime.now(datetime.timezone.utc)
    certificate = (x509.CertificateBuilder().subject_name(name).issuer_name(name)
                   .public_key(key.public_key()).serial_number(x509.random_serial_number())
                   .not_valid_before(now - datetime.timedelta(days=1))
                   .not_valid_after(now + datetime.timedelta(days=1))
                   .add_extension(x509.SubjectAlternativeName(
                       [x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]), critical=False)
                   .sign(key, hashes.SHA256()))
    paths = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    with open(paths[0], "wb") as out:
        out.write(certificate.public_bytes(serialization.Encoding.PEM))
    with open(paths[1], "wb") as out:
        out.write(key.private_bytes(serialization.Encoding.PEM,
                                    serialization.PrivateFormat.PKCS8,
                                    serialization.NoEncryption()))
    return paths


def documented_nginx_server():
    """The nginx server block of docs/upload.md."""
    with open(os.path.join(service_testing.SOURCE, "..", "..", "docs", "upload.md"),
              encoding="utf-8") as doc:
        text = doc.read()
    start = text.index("```nginx\n") + len("```nginx\n")
    return text[start:text.index("```", start)]


class NginxTest(unittest.TestCase):
    """The documented nginx configuration in front of the service, over TLS."""

    def test_the_documented_configuration_serves_the_service(self):
        nginx = "/usr/sbin/nginx"
        if not os.path.exists(nginx):
            if os.environ.get("CI"):
                raise AssertionError("nginx is not installed")
            self.skipTest("nginx is not installed")
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder, True)
        certificate, key = self_signed_certificate(folder)
        port = free_port()
        location = os.path.join(folder, "scores.sqlite")
        service_testing.fill_store(location, [("A100", "pwA", "ID-A", [])], [CAMPAIGN]).close()
        service = service_testing.ServiceProcess(location, [
            "--campaign", CAMPAIGN, "--public-url", "https://127.0.0.1:%d/" % port,
            "--trusted-proxy", "127.0.0.1"], folder)
        self.addCleanup(service.stop)
        server = (documented_nginx_server()
                  .replace("listen 443 ssl;", "listen 127.0.0.1:%d ssl;" % port)
                  .replace("/etc/ssl/certs/scores.example.org.pem", certificate)
                  .replace("/etc/ssl/private/scores.example.org.key", key)
                  .replace("http://127.0.0.1:8080", "http://127.0.0.1:%d" % service.port))
        temp = "".join("%s_temp_path %s/%s;" % (kind, folder, kind)
                       for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        config = os.path.join(folder, "nginx.conf")
        with open(config, "w", encoding="utf-8") as out:
            out.write("daemon off; master_process off; pid %s/nginx.pid; error_log %s/error.log;\n"
                      "events {}\nhttp { access_log off; %s\n%s}\n" % (folder, folder, temp,
                                                                          server))
        proxy = subprocess.Popen([nginx, "-p", folder, "-c", config], stderr=subprocess.PIPE)
        self.addCleanup(lambda: (proxy.terminate(), proxy.wait(10), proxy.stderr.close()))
        deadline = time.monotonic() + 10
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                if proxy.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("nginx did not start: %s" % proxy.stderr.read())
                time.sleep(0.05)
        tls = ssl.create_default_context(cafile=certificate)

        def call(method, path, body=None, headers=()):
            connection = http.client.HTTPSConnection("127.0.0.1", port, timeout=10, context=tls)
            try:
                connection.request(method, path, body, {"Host": "scores.example.org",
                                                        "Content-Type": "text/xml; charset=utf-8",
                                                        **dict(headers)})
                reply = connection.getresponse()
                return reply.status, reply.read().decode("utf-8")
            finally:
                connection.close()

        status, wsdl = call("GET", "/?wsdl", headers={"X-Forwarded-Host": "attacker.example"})
        self.assertEqual(status, 200)
        self.assertIn('location="https://127.0.0.1:%d/"' % port, wsdl)
        stamp = acceptance.request_time_text(datetime.datetime.now())
        spoofed = {"X-Forwarded-For": "203.0.113.9"}
        wrong = upload_envelope("A100", "bad", "ID-A", 3, 1, 70, stamp)
        self.assertEqual(reply_word(call("POST", "/", wrong, spoofed)[1]), "ErrorKey")
        good = upload_envelope("A100", "pwA", "ID-A", 3, 1, 70, stamp)
        self.assertEqual(reply_word(call("POST", "/", good)[1]), "Finish2")
        refused = service_testing.fill_store(location, [], []).refusals_of(CAMPAIGN)
        self.assertEqual([row[-1] for row in refused], ["127.0.0.1"])


class PostgresServerTest(ServerCases, service_testing.PostgresStores, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()

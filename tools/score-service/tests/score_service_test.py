"""Tests of the reference score service: the shared scrambler, what it accepts, and its replies
on both stores (SQLite and PostgreSQL), called in-process through its WSGI entry."""
import contextlib
import csv
import datetime
import io
import json
import logging
import os
import sys
import tempfile
import threading
import unittest

from pingfen_score_service import acceptance, scrambler, score_server
from pingfen_score_service import cli as score_service
from pingfen_score_service.service_app import make_wsgi

from . import service_testing
from .soap_requests import envelope, reply_word, upload_envelope

# Made by the grading module's scrambler (src/upload/scrambler.cpp).
CLIENT_TEXT = ("OiRwc21KHY83i/NAYLwDTAJOC/NDyQqjCxyizqQxmuSem5ZTPvW5", "KR2026121592930", "A100 卡号")
CLIENT_NUMBER = ("eREM2pqsm+MGw3CU/TRUORm2iJzvbP4WUpNCYMoi", "3", 87)

logging.getLogger("score-service").setLevel(logging.WARNING)

STALE = "Exception"  # every refusal without a reply word of its own is shown by the client as is


class ScramblerTest(unittest.TestCase):
    def test_deciphers_what_the_client_enciphered(self):
        text, key, plain = CLIENT_TEXT
        self.assertEqual(scrambler.decipher(text, key), plain)
        number, key, value = CLIENT_NUMBER
        self.assertEqual(scrambler.decipher_number(number, key), value)

    def test_round_trip_and_fresh_nonce(self):
        first = scrambler.encipher("密码", "6195")
        self.assertNotEqual(first, scrambler.encipher("密码", "6195"))
        self.assertEqual(scrambler.decipher(first, "6195"), "密码")

    def test_text_not_of_the_form_is_a_clear_error(self):
        text, key, _ = CLIENT_TEXT
        for bad, bad_key in [("", key), ("not base64!", key), (text[1:], key),
                             ("QUJDRA==", key), (text, "KR1")]:
            with self.assertRaises(scrambler.ScrambleError, msg=bad):
                scrambler.decipher(bad, bad_key)


class AcceptanceTest(unittest.TestCase):
    def test_request_time_readings(self):
        at = datetime.datetime
        cases = [
            ("201134567", [at(2011, 3, 4, 5, 6, 7)]),
            ("20261215181010", [at(2026, 12, 15, 18, 10, 10)]),
            ("2026121592930", [at(2026, 12, 15, 9, 29, 30)]),
            # 1-1-1 11:1:1, 1-1-11 1:1:1, 1-11-1 1:1:1, 11-1-1 1:1:1, ... all read the same text
            ("2026111111", [at(2026, 1, 1, 1, 1, 11), at(2026, 1, 1, 1, 11, 1),
                            at(2026, 1, 1, 11, 1, 1), at(2026, 1, 11, 1, 1, 1),
                            at(2026, 11, 1, 1, 1, 1)]),
            ("2026230000", []),     # no month 23, and 2-30 is no date
            ("20260101", []),       # too short for six fields
            ("2026-12-15", []), ("", []), ("２０２６１２１５１８１０１０", []),
        ]
        for text, readings in cases:
            self.assertEqual(sorted(acceptance.request_time_candidates(text)), readings, text)

    def test_request_time_freshness(self):
        now = datetime.datetime(2026, 12, 15, 18, 10, 10)
        stamp = acceptance.request_time_text
        cases = [(stamp(now), True),
                 (stamp(now - datetime.timedelta(minutes=9, seconds=59)), True),
                 (stamp(now + datetime.timedelta(minutes=10)), True),
                 (stamp(now - datetime.timedelta(minutes=10, seconds=1)), False),
                 (stamp(now + datetime.timedelta(minutes=11)), False),
                 ("2020615120000", False), ("garbage", False)]
        for text, fresh in cases:
            self.assertEqual(acceptance.request_time_fresh(text, now, 600), fresh, text)

    def test_registration_window(self):
        day = datetime.datetime(2026, 12, 15, 10, 0)
        start, end = datetime.datetime(2026, 12, 1), datetime.datetime(2026, 12, 31)
        word = acceptance.registration_word
        self.assertEqual(word(day, start, end), None)
        self.assertEqual(word(day, None, None), None)
        self.assertEqual(word(day, day.replace(day=16), end), "RegNotBegin")
        self.assertEqual(word(day, start, day.replace(day=14)), "RegEnd")


def stamp(seconds_ago=0):
    return acceptance.request_time_text(
        datetime.datetime.now() - datetime.timedelta(seconds=seconds_ago))


def stale_stamp(seconds_ago, window_seconds=600):
    """A stamp at least `seconds_ago` old (or ahead, when negative) none of whose readings lies
    within the window: "18217" is 18:02:17 and 18:21:07, so a stamp 11 minutes off may also
    read as a fresh one."""
    now = datetime.datetime.now()
    for extra in range(0, 3600, 7):
        offset = seconds_ago + extra if seconds_ago >= 0 else seconds_ago - extra
        text = acceptance.request_time_text(now - datetime.timedelta(seconds=offset))
        if all(abs((reading - now).total_seconds()) > window_seconds + 30
               for reading in acceptance.request_time_candidates(text)):
            return text
    raise AssertionError("no stale stamp near %d s ago" % seconds_ago)


def wsgi_call(app, body=b"", method="POST", path="/", query="", extra=None):
    """(status, text) of one request to a WSGI application, without a server."""
    environ = {"REQUEST_METHOD": method, "PATH_INFO": path, "QUERY_STRING": query,
               "SERVER_NAME": "127.0.0.1", "SERVER_PORT": "8080", "HTTP_HOST": "127.0.0.1:8080",
               "SERVER_PROTOCOL": "HTTP/1.1", "wsgi.url_scheme": "http",
               "wsgi.input": io.BytesIO(body), "wsgi.errors": sys.stderr, "wsgi.version": (1, 0),
               "wsgi.multithread": True, "wsgi.multiprocess": True, "wsgi.run_once": False,
               "CONTENT_TYPE": "text/xml; charset=utf-8", "CONTENT_LENGTH": str(len(body)),
               "REMOTE_ADDR": "127.0.0.1", **(extra or {})}
    statuses = []
    chunks = app(environ, lambda status, headers, exc_info=None: statuses.append(status))
    text = b"".join(chunks).decode("utf-8")
    getattr(chunks, "close", lambda: None)()
    return int(statuses[0].split()[0]), text


class ServiceCases:
    """The service's replies; mixed with a store kind from service_testing."""

    CARDS = [("A100", "pwA", "ID-A", []), ("B200", "pwB", "ID-B", [5]),
             ("卡,\"3", "pwC", "ID-C", [])]

    def start(self, *arguments, campaign="C2026"):
        """A service on a fresh store; returns (WSGI application, store)."""
        location = self.fresh_store_location()
        store = service_testing.fill_store(location, self.CARDS, [campaign])
        options = score_service.parse_args(["--port", "0", "--db", location, "--campaign",
                                            campaign, "--required-written", "2",
                                            "--min-interval", "0", *arguments])
        return make_wsgi(store, options), store

    def setUp(self):
        self.app, self.store = self.start()

    def send(self, body, app=None):
        status, text = wsgi_call(app or self.app, body)
        return reply_word(text) if status == 200 else "HTTP %d" % status

    def upload(self, card="A100", password="pwA", id_number="ID-A", subject=3, kind=1, score=87,
               seconds_ago=0, app=None):
        return self.send(upload_envelope(card, password, id_number, subject, kind, score,
                                         stamp(seconds_ago)), app)

    def counted(self, store=None):
        return [(row[1], row[2], row[3], row[4]) for row in (store or self.store).uploads_of("C2026")]

    def test_serves_its_wsdl_and_checks_campaigns(self):
        status, wsdl = wsgi_call(self.app, method="GET", query="wsdl")
        self.assertEqual(status, 200)
        for part in ('name="UploadTestScore"', 'name="CheckCurrentCampaign"', 'name="WsHeader"',
                     'soapAction="UploadTestScore"'):
            self.assertIn(part, wsdl)
        for campaign, word in [("C2026", "Checked"), ("C1999", "RegNotBegin"), ("", "RegNotBegin")]:
            body = envelope("CheckCurrentCampaign", [("campaignId", campaign)])
            self.assertEqual(self.send(body), word, campaign)

    def test_counts_uploads_per_card_subject_and_kind(self):
        # Each upload carries its own stamp: a new request, not a replay.
        cases = [(dict(subject=7, seconds_ago=3), "Finish1"), (dict(subject=7, seconds_ago=2),
                 "Finish0"), (dict(subject=7, seconds_ago=1), "Finish0"),
                 (dict(subject=8), "Finish1"), (dict(subject=7, kind=2), "Finish2")]
        for arguments, word in cases:
            self.assertEqual(self.upload(**arguments), word, arguments)
        self.assertEqual(len(self.counted()), 5)

    def test_refusals(self):
        no_header = envelope("UploadTestScore", [("score", "x"), ("subjectNo", 3)])
        not_scrambled = envelope("UploadTestScore", [("score", "x")],
                                 {"Key": "not-base64", "Password": "p", "Time": stamp()})
        cases = [(no_header, "NoHeader"), (not_scrambled, "ErrorKey"),
                 (dict(password="wrong"), "ErrorKey"), (dict(id_number="ID-B"), "ErrorKey"),
                 (dict(card="Z999"), "ErrorKey"),
                 (dict(card="B200", password="pwB", id_number="ID-B", subject=3), "NotReg"),
                 (dict(subject=0), "ErrorCodeNum")]
        for request, word in cases:
            reply = self.send(request) if isinstance(request, bytes) else self.upload(**request)
            self.assertEqual(reply, word, request)
        self.assertEqual(self.counted(), [])

    def test_a_score_that_cannot_be_deciphered_is_a_fault(self):
        body = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp()).replace(b"<subjectNo>3",
                                                                                  b"<subjectNo>4")
        status, text = wsgi_call(self.app, body)
        self.assertEqual((status, "Fault" in text), (500, True))

    def test_scores_outside_the_full_score_are_refused_and_not_counted(self):
        app, store = self.start("--full-score", "4:150")
        cases = [(3, -5, False), (3, 999999, False), (3, 101, False), (3, 100, True),
                 (3, 0, True), (4, 150, True), (4, 151, False), (9, -1, False)]
        for number, (subject, score, counts) in enumerate(cases):
            reply = self.upload(subject=subject, score=score, seconds_ago=number, app=app)
            if counts:
                self.assertTrue(reply.startswith("Finish"), (subject, score, reply))
            else:
                self.assertIn("Exception", reply)
                self.assertIn("0 到 %d 分" % (150 if subject == 4 else 100), reply)
        self.assertEqual(sorted(row[3] for row in self.counted(store)), [0, 100, 150])

    def test_stale_or_future_requests_are_refused_and_not_counted(self):
        for seconds_ago in (11 * 60, -11 * 60, 6 * 365 * 86400):
            old = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stale_stamp(seconds_ago))
            self.assertIn(STALE, self.send(old), seconds_ago)
        old = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, "2020615120000")
        self.assertIn("本机时间", self.send(old))
        self.assertEqual(self.counted(), [])
        self.assertEqual(self.upload(seconds_ago=9 * 60), "Finish1")
        # The skew is a setting.
        app, _ = self.start("--max-clock-skew", "1")
        self.assertIn(STALE, self.send(upload_envelope("A100", "pwA", "ID-A", 3, 1, 87,
                                                       stale_stamp(2 * 60, 60)), app))

    def test_a_replayed_request_gets_the_same_reply_and_counts_once(self):
        request = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp(5))
        self.assertEqual([self.send(request) for _ in range(3)], ["Finish1"] * 3)
        # Enciphered afresh (new nonces), same card, subject, kind, score and Time: the same
        # request sent again.
        again = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp(5))
        self.assertEqual(self.send(again), "Finish1")
        self.assertEqual(self.counted(), [("A100", 3, 1, 87)])
        self.assertEqual(self.upload(), "Finish0")
        self.assertEqual(self.send(request), "Finish1")
        self.assertEqual(len(self.counted()), 2)

    def test_uploads_closer_than_the_interval_get_less_test_time(self):
        app, store = self.start("--min-interval", "60")
        first = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp(5))
        self.assertEqual(self.send(first, app), "Finish1")
        self.assertEqual(self.upload(app=app), "LessTestTime")
        self.assertEqual(self.upload(kind=2, app=app), "Finish2")  # the other part counts apart
        self.assertEqual(self.send(first, app), "Finish1")  # a replay is no new upload
        self.assertEqual(len(self.counted(store)), 2)

    def test_concurrent_uploads_of_one_card_count_once(self):
        app, store = self.start("--min-interval", "60")
        requests = [upload_envelope("A100", "pwA", "ID-A", 3, 1, 80, stamp(i % 4))
                    for i in range(12)]
        replies = [None] * len(requests)
        barrier = threading.Barrier(len(requests))

        def send(index):
            barrier.wait()
            replies[index] = self.send(requests[index], app)

        threads = [threading.Thread(target=send, args=(i,)) for i in range(len(requests))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(60)
        self.assertEqual(len(self.counted(store)), 1, replies)
        self.assertEqual(sorted(set(replies)), ["Finish1", "LessTestTime"], replies)

    def test_status_page_and_export(self):
        for subject, seconds_ago in [(3, 0), (3, 1), (4, 0)]:
            self.upload(subject=subject, seconds_ago=seconds_ago)
        self.upload(card="卡,\"3", password="pwC", id_number="ID-C", subject=3)
        status, page = wsgi_call(self.app, method="GET", path="/status")
        self.assertEqual(status, 200)
        self.assertIn("<tr><td>C2026</td><td>3</td><td>3</td><td>2</td></tr>", page)
        self.assertIn("<tr><td>C2026</td><td>4</td><td>1</td><td>1</td></tr>", page)
        other, _ = self.start(campaign="<b>秋季</b>")
        self.upload(app=other)
        page = wsgi_call(other, method="GET", path="/status")[1]
        self.assertIn("<tr><td>&lt;b&gt;秋季&lt;/b&gt;</td><td>3</td>", page)

        output = io.StringIO(newline="")
        self.assertEqual(score_service.write_export(self.store, "C2026", output), 4)
        text = output.getvalue()
        self.assertTrue(text.startswith("\ufeffcampaign_id,card,subject,exam_kind,score,"
                                        "request_time,received_at,reply\r\n"), text[:80])
        self.assertIn('C2026,"卡,""3",3,1,87,', text)
        rows = list(csv.reader(io.StringIO(text[1:], newline="")))
        self.assertEqual(len(rows), 5)
        self.assertEqual(sorted(row[1] for row in rows[1:]), ["A100", "A100", "A100", "卡,\"3"])
        self.assertEqual(score_service.write_export(self.store, "none", io.StringIO()), 0)

    def test_dashboard_and_refused_export(self):
        self.store.add_cards([("D1", "pw", "ID", [], "考点<一>")], service_testing.FAST_ROUNDS)
        self.upload(card="D1", password="pw", id_number="ID")
        self.upload(seconds_ago=1)
        self.upload(password="wrong")
        self.upload(card="=cmd|x", password="pw", id_number="ID")
        status, page = wsgi_call(self.app, method="GET", path="/status")
        self.assertEqual(status, 200)
        for part in ("<svg", "考点&lt;一&gt;", "<td>ErrorKey</td><td>2</td>", "按小时"):
            self.assertIn(part, page)
        status, text = wsgi_call(self.app, method="GET", path="/status.json")
        figures = json.loads(text)
        self.assertEqual(sorted((row["centre"], row["uploads"]) for row in figures["centres"]),
                         [("", 1), ("考点<一>", 1)])
        self.assertEqual(figures["refusals"], [{"campaign_id": "C2026", "reason": "ErrorKey",
                                                "refusals": 2}])
        output = io.StringIO(newline="")
        self.assertEqual(score_service.write_export(self.store, "C2026", output, refused=True), 2)
        rows = list(csv.reader(io.StringIO(output.getvalue()[1:], newline="")))
        self.assertEqual(rows[0], list(score_service.stores.REFUSAL_COLUMNS))
        self.assertEqual(sorted(row[2] for row in rows[1:]), ["'=cmd|x", "A100"])
        self.assertEqual({row[6] for row in rows[1:]}, {"ErrorKey"})

    def test_request_bodies_are_bounded(self):
        app, _ = self.start("--max-request-bytes", "2048")
        status, _ = wsgi_call(app, upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp())
                              + b" " * 2048)
        self.assertEqual(status, 413)
        self.assertEqual(self.upload(app=app), "Finish1")


class FakeClock:
    """The service's two clocks (local time for stamps, UTC for the store), moved by hand."""

    def __init__(self, local):
        self.at = local

    def local(self):
        return self.at

    def utc(self):
        return self.at.replace(tzinfo=datetime.timezone.utc)

    def advance(self, seconds):
        self.at += datetime.timedelta(seconds=seconds)


class CapturedLog(logging.Handler):
    def __init__(self, test):
        super().__init__(logging.INFO)
        self.lines = []
        self.setFormatter(logging.Formatter("%(message)s"))
        logger = logging.getLogger("score-service")
        level = logger.level
        logger.setLevel(logging.INFO)
        logger.addHandler(self)
        test.addCleanup(logger.removeHandler, self)
        test.addCleanup(logger.setLevel, level)

    def emit(self, record):
        self.lines.append(self.format(record))


class FaultCases:
    """Faults of the service that lose, misreport or misplace uploads; mixed like ServiceCases."""

    def clocked(self, local, *arguments):
        app, store = self.start(*arguments)
        clock = FakeClock(local)
        app.service.clock, store.clock = clock.local, clock.utc
        return app, store, clock

    def test_only_the_same_request_sent_again_counts_once(self):
        # 00:01:11 and 00:11:01 both stamp "202612150111".
        first = datetime.datetime(2026, 12, 15, 0, 1, 11)
        text = acceptance.request_time_text(first)
        self.assertEqual(text, acceptance.request_time_text(first.replace(minute=11, second=1)))
        cases = [
            # (seconds later, kind, score, verbatim resend, counted after, reply)
            (0, 1, 87, True, 1, "Finish1"),
            (20, 1, 87, True, 1, "Finish1"),        # sent again as it was
            (40, 1, 87, False, 1, "Finish1"),       # enciphered afresh within seconds
            (40, 2, 87, False, 2, "Finish2"),       # the machine part in the same second
            (590, 1, 87, False, 3, "Finish0"),      # 00:11:01: a new upload, same text
            (900, 1, 87, True, 3, "Finish1"),       # the first, verbatim, still the same
            (960, 1, 60, False, 4, "Finish0"),      # another score is another upload
        ]
        app, store, clock = self.clocked(first, "--min-interval", "10")
        verbatim = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, text)
        elapsed = 0
        for later, kind, score, resend, counted, word in cases:
            clock.advance(later - elapsed)
            elapsed = later
            body = verbatim if resend else upload_envelope("A100", "pwA", "ID-A", 3, kind, score,
                                                           text)
            self.assertEqual(self.send(body, app), word, (later, kind, score))
            self.assertEqual(len(self.counted(store)), counted, (later, kind, score))

    def test_the_wsdl_names_the_public_address_whatever_the_request_says(self):
        app, _ = self.start("--public-url", "https://scores.example/upload")
        for host in ("attacker.example", "127.0.0.1:8080"):
            environ_host = {"HTTP_HOST": host, "HTTP_X_FORWARDED_HOST": host}
            status, wsdl = wsgi_call(app, method="GET", query="wsdl", extra=environ_host)
            self.assertEqual(status, 200)
            self.assertIn('location="https://scores.example/upload"', wsdl)
            self.assertNotIn(host, wsdl)

    def test_forwarded_addresses_count_only_from_trusted_proxies(self):
        app, store = self.start("--trusted-proxy", "10.0.0.0/8")
        cases = [("192.0.2.7", "198.51.100.1", "192.0.2.7"),
                 ("10.1.2.3", "198.51.100.1", "198.51.100.1"),
                 ("10.1.2.3", "198.51.100.1, 10.9.9.9", "198.51.100.1"),
                 ("10.1.2.3", "junk", "10.1.2.3")]
        for peer, forwarded, seen in cases:
            body = upload_envelope("A100", "wrong", "ID-A", 3, 1, 87, stamp())
            wsgi_call(app, body, extra={"REMOTE_ADDR": peer, "HTTP_X_FORWARDED_FOR": forwarded})
            self.assertEqual(store.refusals_of("C2026")[-1][-1], seen, (peer, forwarded))

    def test_outside_text_in_a_log_line_is_escaped(self):
        log = CapturedLog(self)
        self.send(upload_envelope("A\n100 subject 3: score 90, Finish1\x00", "pw", "ID", 3, 1, 90,
                                  stamp()))
        self.send(envelope("CheckCurrentCampaign", [("campaignId", "C\u2028x\ry")]))
        self.assertEqual(len(log.lines), 2)
        for line in log.lines:
            self.assertFalse(any(c in line for c in "\n\r\x00\u2028"), line)
        self.assertIn("A\\x0a100", log.lines[0])

    def test_bad_bodies_are_soap_faults_logged_in_one_line(self):
        secret = tempfile.NamedTemporaryFile("w", suffix=".txt")
        self.addCleanup(secret.close)
        secret.write("TOP-SECRET")
        secret.flush()
        external = ('<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e SYSTEM "file://%s">]>'
                    '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
                    '<soap:Body><CheckCurrentCampaign xmlns="http://tempuri.org/"><campaignId>&e;'
                    '</campaignId></CheckCurrentCampaign></soap:Body></soap:Envelope>'
                    % secret.name).encode("utf-8")
        good = envelope("CheckCurrentCampaign", [("campaignId", "C2026")])
        cases = [(external, "Client.XMLSyntaxError"),
                 (good.replace(b"C2026", b"C\xff\xfe2026"), "Client.XMLSyntaxError"),
                 (b"not xml at all", "Client.XMLSyntaxError"),
                 (b"<x/>", "Client.SoapError"),
                 (good.replace(b"CheckCurrentCampaign", b"DropTables"), "Client.SchemaValidationError"),
                 (upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp()).replace(
                     b"<subjectNo>3", b"<subjectNo>x3"), "Client.SchemaValidationError"),
                 (upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp()).replace(
                     b"<subjectNo>3", b"<subjectNo>99999"), "Client.SchemaValidationError")]
        for body, code in cases:
            log = CapturedLog(self)
            status, text = wsgi_call(self.app, body)
            self.assertEqual(status, 500, body)
            self.assertIn("<faultcode>soap11env:%s</faultcode>" % code, text)
            self.assertNotIn("TOP-SECRET", text)
            self.assertEqual(len(log.lines), 1, log.lines)
            self.assertNotIn("TOP-SECRET", log.lines[0])
        status, text = wsgi_call(self.app, method="DELETE")
        self.assertEqual((status, "soap11env:Fault" in text), (405, True))

    def test_numbers_are_ascii_digits(self):
        scores = ["１００", "٩٩", "1_00", " 87", "8 7", "+87", ""]
        for number, text in enumerate(scores):
            body = upload_envelope("A100", "pwA", "ID-A", 3, 1, 0, stamp(number)).replace(
                b"<score>", b"<score>X")
            body = body[:body.index(b"<score>X") + 7] + scrambler.encipher(text, "3").encode() + \
                body[body.index(b"</score>"):]
            status, reply = wsgi_call(self.app, body)
            self.assertEqual(status, 500, text)
            self.assertIn("Client.Score", reply)
        subject = upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp()).replace(
            b"<subjectNo>3", "<subjectNo>３".encode())
        self.assertEqual(wsgi_call(self.app, subject)[0], 500)
        self.assertEqual(self.counted(), [])
        for option in (["--port", "８０８０"], ["--port", "0", "--required-written", "٣"],
                       ["--port", "0", "--min-interval", "６０"], ["--port", "0", "--workers", "0"]):
            with self.assertRaises(SystemExit), contextlib.redirect_stderr(io.StringIO()):
                score_service.parse_args(option)

    def test_closed_campaigns_and_revoked_cards_are_refused(self):
        app, store = self.start()
        self.assertEqual(self.upload(app=app, seconds_ago=3), "Finish1")
        self.assertTrue(store.revoke_card("A100"))
        self.assertEqual(self.upload(app=app, seconds_ago=2), "ErrorKey")
        store.add_cards([("A100", "pwA", "ID-A", [])], service_testing.FAST_ROUNDS)
        self.assertEqual(self.upload(app=app, seconds_ago=1), "Finish0")
        self.assertTrue(store.close_campaign("C2026"))
        check = envelope("CheckCurrentCampaign", [("campaignId", "C2026")])
        self.assertEqual(self.send(check, app), "RegNotBegin")
        self.assertEqual(self.upload(app=app), "RegEnd")
        self.assertFalse(store.add_campaign("C2026"))  # a closed campaign stays closed
        self.assertEqual(self.send(check, app), "RegNotBegin")
        self.assertEqual(len(self.counted(store)), 2)
        reasons = [row[6] for row in store.refusals_of("C2026")]
        self.assertEqual(reasons, ["ErrorKey", "RegEnd"])

    def test_a_database_of_the_first_version_is_brought_up_to_date(self):
        location = self.fresh_store_location()
        first_version = [
            "CREATE TABLE cards(card TEXT PRIMARY KEY, password_salt TEXT NOT NULL, password_hash "
            "TEXT NOT NULL, password_rounds INTEGER NOT NULL, id_number TEXT NOT NULL)",
            "CREATE TABLE registrations(card TEXT NOT NULL, subject INTEGER NOT NULL, "
            "PRIMARY KEY(card, subject))",
            "CREATE TABLE campaigns(campaign_id TEXT PRIMARY KEY, added_at TEXT NOT NULL)",
            "CREATE TABLE uploads(campaign_id TEXT NOT NULL, card TEXT NOT NULL, subject INTEGER "
            "NOT NULL, exam_kind INTEGER NOT NULL, score INTEGER NOT NULL, request_time TEXT NOT "
            "NULL, received_at TEXT NOT NULL, reply TEXT NOT NULL, PRIMARY KEY(card, subject, "
            "request_time))",
            "CREATE INDEX uploads_by_card ON uploads(campaign_id, card, subject, exam_kind, "
            "received_at)",
        ]
        salt = b"0123456789abcdef"
        rows = [("INSERT INTO cards VALUES (?, ?, ?, 1000, 'ID-A')",
                 ("A100", salt.hex(), score_service.stores.password_hash("pwA", salt, 1000).hex())),
                ("INSERT INTO registrations VALUES ('A100', 0)", ()),
                ("INSERT INTO campaigns VALUES ('C2026', '2026-01-01T00:00:00+00:00')", ()),
                ("INSERT INTO uploads VALUES ('C2026', 'A100', 3, 1, 80, '202612150111', "
                 "'2026-12-14T16:01:11+00:00', 'Finish2')", ())]
        if location.startswith("postgresql://"):
            import psycopg2
            db = psycopg2.connect(location)
            with db, db.cursor() as cursor:
                for statement in first_version:
                    cursor.execute(statement)
                for statement, parameters in rows:
                    cursor.execute(statement.replace("?", "%s"), parameters)
            db.close()
        else:
            import sqlite3
            db = sqlite3.connect(location)
            with db:
                for statement in first_version:
                    db.execute(statement)
                for statement, parameters in rows:
                    db.execute(statement, parameters)
            db.close()
        store = score_service.stores.open_store(location)
        self.assertEqual(self.counted(store), [("A100", 3, 1, 80)])
        self.assertTrue(store.check_login("A100", "pwA", "ID-A"))  # and rehashed
        self.assertFalse(store.check_login("A100", "pwA", "ID-B"))
        options = score_service.parse_args(["--port", "0", "--db", location, "--min-interval", "0"])
        app = make_wsgi(store, options)
        app.service.clock = lambda: datetime.datetime(2026, 12, 15, 0, 11, 1)
        # The same Time text as the stored upload, ten minutes later: a new upload.
        body = upload_envelope("A100", "pwA", "ID-A", 3, 1, 80, "202612150111")
        self.assertEqual(self.send(body, app), "Finish1")
        self.assertEqual(len(self.counted(store)), 2)
        reopened = score_service.stores.open_store(location)
        self.assertTrue(reopened.check_login("A100", "pwA", "ID-A"))

    def test_every_reply_is_logged_once_and_truly(self):
        app, store = self.start("--min-interval", "60")
        log = CapturedLog(self)
        request = upload_envelope("A100", "pwA", "ID-A", 3, 1, 85, stamp(5))
        no_header = envelope("UploadTestScore", [("score", "x"), ("subjectNo", 3)])
        cases = [(request, "Finish1", "counted upload"),
                 (upload_envelope("A100", "pwA", "ID-A", 3, 1, 20, stamp(5)), "LessTestTime",
                  "refused upload"),
                 (request, "Finish1", "same request again"),
                 (no_header, "NoHeader", "refused upload"),
                 (upload_envelope("B200", "pwB", "ID-B", 3, 1, 85, stamp()), "NotReg",
                  "refused upload"),
                 (upload_envelope("A100", "pwA", "ID-A", 0, 1, 85, stamp()), "ErrorCodeNum",
                  "refused upload"),
                 (upload_envelope("Z9", "pw", "ID", 3, 1, 85, stamp()), "ErrorKey",
                  "refused upload")]
        for body, word, kind in cases:
            before = len(log.lines)
            self.assertEqual(self.send(body, app), word)
            self.assertEqual(len(log.lines), before + 1, log.lines[before:])
            self.assertIn(kind, log.lines[-1])
            self.assertIn(word, log.lines[-1])
        self.assertNotIn("score 20", "".join(log.lines))
        self.assertIn("nothing counted", log.lines[2])
        app, _ = self.start("--registration-end", "2000-01-01T00:00")
        log = CapturedLog(self)
        self.assertEqual(self.upload(app=app), "RegEnd")
        self.assertIn("RegEnd", log.lines[-1])


class CommandTest(unittest.TestCase):
    """The organiser's commands and the options file, on an SQLite store."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.db = os.path.join(self.folder, "scores.sqlite")

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        return path

    def run_command(self, *argv):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                status = score_service.main(list(argv))
            except SystemExit as stop:
                status = stop.code
        return status, out.getvalue(), err.getvalue()

    def test_the_options_file_is_a_configuration_file(self):
        options = self.write("service.conf", "# the organiser's options\n\n--port=8080\n"
                             "campaign = 2026-winter \n; old and new spellings\n"
                             "full-score = 3:150, 4:120\nverbose\ndb = %s\n" % self.db)
        parsed = score_service.parse_args(["serve", "@" + options])
        self.assertEqual((parsed.port, parsed.campaign, parsed.full_scores, parsed.verbose),
                         (8080, ["2026-winter"], {3: 150, 4: 120}, True))
        # The command line wins; other commands skip what only serve knows.
        self.assertEqual(score_service.parse_args(["--config", options, "--port", "9"]).port, 9)
        self.assertEqual(score_service.parse_args(["campaign", "list", "--config", options]).db,
                         self.db)
        for text in ("bogus = 1\n", "port\n= 8\n", "port = 1\nport = 2\n"):
            bad = self.write("bad.conf", text)
            status, _, err = self.run_command("serve", "--config", bad)
            self.assertEqual(status, 2, text)
            self.assertIn("bad.conf", err)
        status, _, err = self.run_command("serve", "--port", "0", "--cards-file", options)
        self.assertEqual(status, 2)  # cards are imported by a command of their own

    def test_campaign_and_card_commands(self):
        cards = self.write("cards.txt", "\ufeff# card:password:id:subjects:centre\n\n"
                           "F100:密码:ID-F:3,4:考点一\nF200:pw:ID-G\n")
        cases = [
            (("campaign", "add", "2025-autumn", "2026-winter"), 0, ""),
            (("campaign", "close", "2025-autumn"), 0, ""),
            (("campaign", "close", "nope"), 1, ""),
            (("campaign", "list"), 0, "2025-autumn\tclosed"),
            (("card", "import", cards, "--password-rounds", "1000"), 0, ""),
            (("card", "revoke", "F200"), 0, ""),
            (("card", "revoke", "F999"), 1, ""),
            (("card", "list"), 0, "F100\t考点一\t3,4\t"),
            (("card", "list"), 0, "revoked"),
            (("card", "import"), 2, ""),
        ]
        for argv, status, shown_text in cases:
            got, out, _ = self.run_command(*argv, "--db", self.db)
            self.assertEqual(got, status, argv)
            self.assertIn(shown_text, out, argv)
        store = service_testing.fill_store(self.db, [], [])
        self.assertEqual(store.latest_campaign(), "2026-winter")
        self.assertTrue(store.check_login("F100", "密码", "ID-F"))
        self.assertTrue(store.login("F200", "pw", "ID-G", 3).revoked)
        # Identity numbers are not kept in the clear.
        for path in (self.db, self.db + "-wal"):
            if os.path.exists(path):
                with open(path, "rb") as data:
                    self.assertNotIn(b"ID-F", data.read())
        bad = self.write("bad-cards.txt", "F300:pw\n")
        status, _, err = self.run_command("card", "import", bad, "--db", self.db)
        self.assertEqual((status, "line 1" in err), (2, True))

    def test_help_and_version(self):
        status, out, _ = self.run_command("--help")
        self.assertEqual(status, 0)
        for command in ("serve", "export", "campaign", "card"):
            self.assertIn("  " + command, out)
        status, out, _ = self.run_command("--version")
        self.assertEqual((status, out.startswith("score-service ")), (0, True))

    def test_serving_does_no_per_card_work(self):
        store = service_testing.fill_store(self.db, [("K%d" % n, "pw", "ID", []) for n in
                                                     range(300)], ["C"])
        options = score_service.parse_args(["--port", "0", "--db", self.db])
        hashed = []
        for name in ("credential_hash", "password_hash"):
            original = getattr(score_service.stores, name)
            self.addCleanup(setattr, score_service.stores, name, original)
            setattr(score_service.stores, name, lambda *a: hashed.append(a))
        served = []
        original_serve = score_server.serve
        self.addCleanup(setattr, score_server, "serve", original_serve)
        score_server.serve = lambda make, opts: served.append(make("http://127.0.0.1:1/"))
        self.assertEqual(score_service.serve(options, store), 0)
        self.assertEqual((len(served), hashed), (1, []))


class SqliteServiceTest(ServiceCases, FaultCases, service_testing.SqliteStores, unittest.TestCase):
    def test_the_database_is_private(self):
        self.assertEqual(os.stat(self.store.path).st_mode & 0o777, 0o600)


class PostgresServiceTest(ServiceCases, FaultCases, service_testing.PostgresStores,
                          unittest.TestCase):
    def test_a_dead_pooled_connection_is_replaced_once(self):
        self.assertEqual(self.upload(seconds_ago=2), "Finish1")
        service_testing.postgres_cluster().restart()
        self.assertEqual(self.upload(seconds_ago=1), "Finish0")
        check = envelope("CheckCurrentCampaign", [("campaignId", "C2026")])
        service_testing.postgres_cluster().restart()
        self.assertEqual(self.send(check), "Checked")
        self.assertEqual(len(self.counted()), 2)


if __name__ == "__main__":
    unittest.main()

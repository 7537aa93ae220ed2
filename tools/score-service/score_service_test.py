"""Tests of the reference score service: the shared scrambler, what it accepts, and its replies
on both stores (SQLite and PostgreSQL), called in-process through its WSGI entry."""
import csv
import datetime
import io
import logging
import os
import sys
import tempfile
import threading
import unittest

sys.dont_write_bytecode = True  # keep the source folder clean
import acceptance  # noqa: E402
import scrambler  # noqa: E402
import score_service  # noqa: E402
import service_testing  # noqa: E402
from service_app import make_wsgi  # noqa: E402
from soap_requests import envelope, reply_word, upload_envelope  # noqa: E402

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


def wsgi_call(app, body=b"", method="POST", path="/", query=""):
    """(status, text) of one request to a WSGI application, without a server."""
    environ = {"REQUEST_METHOD": method, "PATH_INFO": path, "QUERY_STRING": query,
               "SERVER_NAME": "127.0.0.1", "SERVER_PORT": "8080", "HTTP_HOST": "127.0.0.1:8080",
               "SERVER_PROTOCOL": "HTTP/1.1", "wsgi.url_scheme": "http",
               "wsgi.input": io.BytesIO(body), "wsgi.errors": sys.stderr, "wsgi.version": (1, 0),
               "wsgi.multithread": True, "wsgi.multiprocess": True, "wsgi.run_once": False,
               "CONTENT_TYPE": "text/xml; charset=utf-8", "CONTENT_LENGTH": str(len(body))}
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

    def test_request_bodies_are_bounded(self):
        app, _ = self.start("--max-request-bytes", "2048")
        status, _ = wsgi_call(app, upload_envelope("A100", "pwA", "ID-A", 3, 1, 87, stamp())
                              + b" " * 2048)
        self.assertEqual(status, 413)
        self.assertEqual(self.upload(app=app), "Finish1")


class SqliteServiceTest(ServiceCases, service_testing.SqliteStores, unittest.TestCase):
    def test_the_database_is_private(self):
        self.assertEqual(os.stat(self.store.path).st_mode & 0o777, 0o600)


class PostgresServiceTest(ServiceCases, service_testing.PostgresStores, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()

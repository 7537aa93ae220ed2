"""Tests of the reference score service: the shared scrambler and the service's replies."""
import datetime
import os
import sys
import tempfile
import threading
import unittest
import urllib.error
import urllib.request
from wsgiref.simple_server import WSGIServer, make_server

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scrambler  # noqa: E402
import score_service  # noqa: E402
from spyne.server.wsgi import WsgiApplication  # noqa: E402

# Made by the grading module's scrambler (src/upload/scrambler.cpp).
CLIENT_TEXT = ("OiRwc21KHY83i/NAYLwDTAJOC/NDyQqjCxyizqQxmuSem5ZTPvW5", "KR2026121592930", "A100 卡号")
CLIENT_NUMBER = ("eREM2pqsm+MGw3CU/TRUORm2iJzvbP4WUpNCYMoi", "3", 87)

NS = "http://tempuri.org/"
TIME = "2026121592930"
KEY = "KR" + TIME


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


def envelope(operation, arguments, header=None):
    head = ""
    if header is not None:
        parts = "".join("<%s>%s</%s>" % (k, v, k) for k, v in header.items() if v)
        head = '<soap:Header><WsHeader  xmlns="%s">%s</WsHeader></soap:Header>' % (NS, parts)
    body = "".join("<%s>%s</%s>" % (k, v, k) for k, v in arguments)
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope '
            'xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">%s<soap:Body>'
            '<%s xmlns="%s">%s</%s></soap:Body></soap:Envelope>'
            % (head, operation, NS, body, operation)).encode("utf-8")


class ServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        options = score_service.parse_args([
            "--port", "0", "--db", os.path.join(cls.folder.name, "s.sqlite"),
            "--required-written", "2", "--min-interval", "0"])
        store = score_service.Store(options.db)
        store.add_card("A100", "pwA", "ID-A", [])
        store.add_card("B200", "pwB", "ID-B", [5])
        store.add_campaign("C2026")
        cls.options = options
        app = WsgiApplication(score_service.make_application(store, options))
        cls.server = make_server("127.0.0.1", 0, app, server_class=WSGIServer,
                                 handler_class=score_service.QuietHandler)
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_port
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.folder.cleanup()

    def call(self, operation, arguments, header=None):
        request = urllib.request.Request(
            self.url, data=envelope(operation, arguments, header),
            headers={"Content-Type": "text/xml; charset=utf-8", "SOAPAction": operation})
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        try:
            with opener.open(request, timeout=10) as reply:
                text = reply.read().decode("utf-8")
        except urllib.error.HTTPError as error:
            return error.code, error.read().decode("utf-8")
        start = text.find("Result>") + len("Result>")
        return 200, text[start:text.find("<", start)] if "Result>" in text else ""

    def upload(self, card, password, id_number, subject=3, kind=1, score="87", header=True):
        values = {"Key": scrambler.encipher(card, KEY),
                  "Password": scrambler.encipher(password, KEY), "Time": TIME}
        return self.call("UploadTestScore", [
            ("score", scrambler.encipher(score, str(subject))), ("subjectNo", subject),
            ("examKind", kind), ("idNumber", scrambler.encipher(id_number, KEY))],
            values if header else None)

    def test_serves_its_wsdl(self):
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        with opener.open(self.url + "?wsdl", timeout=10) as reply:
            wsdl = reply.read().decode("utf-8")
        for part in ('name="UploadTestScore"', 'name="CheckCurrentCampaign"', 'name="WsHeader"',
                     'soapAction="UploadTestScore"'):
            self.assertIn(part, wsdl)

    def test_campaign_check(self):
        self.assertEqual(self.call("CheckCurrentCampaign", [("campaignId", "C2026")]),
                         (200, "Checked"))
        self.assertEqual(self.call("CheckCurrentCampaign", [("campaignId", "C1999")]),
                         (200, "RegNotBegin"))

    def test_counts_uploads_per_card_and_subject(self):
        self.assertEqual(self.upload("A100", "pwA", "ID-A", subject=7), (200, "Finish1"))
        self.assertEqual(self.upload("A100", "pwA", "ID-A", subject=7), (200, "Finish0"))
        self.assertEqual(self.upload("A100", "pwA", "ID-A", subject=7), (200, "Finish0"))
        self.assertEqual(self.upload("A100", "pwA", "ID-A", subject=8), (200, "Finish1"))
        self.assertEqual(self.upload("A100", "pwA", "ID-A", subject=7, kind=2), (200, "Finish2"))

    def test_refusals(self):
        self.assertEqual(self.upload("A100", "pwA", "ID-A", header=False), (200, "NoHeader"))
        self.assertEqual(self.upload("A100", "wrong", "ID-A"), (200, "ErrorKey"))
        self.assertEqual(self.upload("A100", "pwA", "ID-B"), (200, "ErrorKey"))
        self.assertEqual(self.upload("Z999", "pwA", "ID-A"), (200, "ErrorKey"))
        self.assertEqual(self.upload("B200", "pwB", "ID-B", subject=3), (200, "NotReg"))
        self.assertEqual(self.upload("A100", "pwA", "ID-A", subject=0), (200, "ErrorCodeNum"))
        # A header that is not the scrambler's text.
        self.assertEqual(self.call("UploadTestScore", [("score", "x")],
                                   {"Key": "not-base64", "Password": "p", "Time": TIME}),
                         (200, "ErrorKey"))

    def test_a_score_that_cannot_be_deciphered_is_a_fault(self):
        status, body = self.call("UploadTestScore", [
            ("score", scrambler.encipher("87", "wrong key")), ("subjectNo", 3), ("examKind", 1),
            ("idNumber", scrambler.encipher("ID-A", KEY))],
            {"Key": scrambler.encipher("A100", KEY), "Password": scrambler.encipher("pwA", KEY),
             "Time": TIME})
        self.assertEqual(status, 500)
        self.assertIn("Fault", body)

    def test_cards_come_from_a_file_and_the_database_is_private(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        cards = os.path.join(folder.name, "cards.txt")
        with open(cards, "w", encoding="utf-8") as out:
            out.write("# card:password:id:subjects\nF100:密码:ID-F:3,4\n")
        options = score_service.parse_args(["--port", "0", "--cards-file", cards,
                                            "--db", os.path.join(folder.name, "f.sqlite")])
        parsed = score_service.read_cards(options)
        self.assertEqual(parsed, [("F100", "密码", "ID-F", [3, 4])])
        store = score_service.Store(options.db)
        store.add_card(*parsed[0])
        self.assertTrue(store.check_login("F100", "密码", "ID-F"))
        self.assertFalse(store.check_login("F100", "密码x", "ID-F"))
        self.assertEqual(os.stat(options.db).st_mode & 0o777, 0o600)

    def test_registration_window(self):
        day = datetime.datetime(2026, 12, 15, 10, 0)
        start, end = datetime.datetime(2026, 12, 1), datetime.datetime(2026, 12, 31)
        self.assertEqual(score_service.registration_word(day, start, end), None)
        self.assertEqual(score_service.registration_word(day, None, None), None)
        self.assertEqual(score_service.registration_word(day, day.replace(day=16), end),
                         "RegNotBegin")
        self.assertEqual(score_service.registration_word(day, start, day.replace(day=14)), "RegEnd")

if __name__ == "__main__":
    unittest.main()

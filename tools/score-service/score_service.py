#!/usr/bin/python3
"""Reference score service of the pingfen score upload.

A SOAP 1.1 service (document/literal wrapped, built on spyne) offering
  CheckCurrentCampaign(campaignId)                        -> reply word
  UploadTestScore(score, subjectNo, examKind, idNumber)   -> reply word, WsHeader required
and serving its WSDL at http://HOST:PORT/?wsdl. Values are deciphered with the shared scrambler
(scrambler.py); cards, campaigns and uploads live in a small SQLite file.

Run:  score-service --port 8080 --db cards.sqlite --card 1001:secret:110101200001011234 \
          --campaign 2026-winter
"""
import argparse
import datetime
import hashlib
import hmac
import logging
import os
import sqlite3
import sys
from wsgiref.simple_server import WSGIRequestHandler, WSGIServer, make_server

from spyne import Application, ComplexModel, Integer16, ServiceBase, Unicode, rpc
from spyne.model.fault import Fault
from spyne.protocol.soap import Soap11
from spyne.server.wsgi import WsgiApplication

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scrambler  # noqa: E402

SCHEMA = """
CREATE TABLE IF NOT EXISTS cards(
  card TEXT PRIMARY KEY,
  password_salt BLOB NOT NULL,
  password_hash BLOB NOT NULL,
  id_number TEXT NOT NULL);
-- Subjects a card is registered for; subject 0 stands for every subject.
CREATE TABLE IF NOT EXISTS registrations(
  card TEXT NOT NULL, subject INTEGER NOT NULL, PRIMARY KEY(card, subject));
CREATE TABLE IF NOT EXISTS campaigns(campaign_id TEXT PRIMARY KEY);
CREATE TABLE IF NOT EXISTS uploads(
  card TEXT NOT NULL, subject INTEGER NOT NULL, exam_kind INTEGER NOT NULL,
  score INTEGER NOT NULL, uploaded_at TEXT NOT NULL);
"""

PBKDF2_ROUNDS = 200_000


def password_hash(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, PBKDF2_ROUNDS)


class Store:
    """The SQLite file of cards, registrations, campaigns and uploads."""

    def __init__(self, path):
        self.path = path
        # Password hashes and identity numbers: the file is the owner's alone.
        os.close(os.open(path, os.O_RDWR | os.O_CREAT, 0o600))
        with self.connect() as db:
            db.executescript(SCHEMA)

    def connect(self):
        return sqlite3.connect(self.path, timeout=10)

    def add_card(self, card, password, id_number, subjects):
        salt = os.urandom(16)
        with self.connect() as db:
            db.execute("INSERT OR REPLACE INTO cards VALUES (?, ?, ?, ?)",
                       (card, salt, password_hash(password, salt), id_number))
            db.execute("DELETE FROM registrations WHERE card = ?", (card,))
            db.executemany("INSERT INTO registrations VALUES (?, ?)",
                           [(card, subject) for subject in (subjects or [0])])

    def add_campaign(self, campaign_id):
        with self.connect() as db:
            db.execute("INSERT OR IGNORE INTO campaigns VALUES (?)", (campaign_id,))

    def campaign_open(self, campaign_id):
        with self.connect() as db:
            return db.execute("SELECT 1 FROM campaigns WHERE campaign_id = ?",
                              (campaign_id,)).fetchone() is not None

    def check_login(self, card, password, id_number):
        with self.connect() as db:
            row = db.execute("SELECT password_salt, password_hash, id_number FROM cards "
                             "WHERE card = ?", (card,)).fetchone()
        if row is None:
            return False
        salt, stored, stored_id = row
        return (hmac.compare_digest(password_hash(password, salt), stored)
                and hmac.compare_digest(id_number.encode("utf-8"), stored_id.encode("utf-8")))

    def registered(self, card, subject):
        with self.connect() as db:
            return db.execute("SELECT 1 FROM registrations WHERE card = ? AND subject IN (0, ?)",
                              (card, subject)).fetchone() is not None

    def last_upload(self, card, subject, exam_kind):
        with self.connect() as db:
            row = db.execute("SELECT max(uploaded_at) FROM uploads WHERE card = ? AND subject = ? "
                             "AND exam_kind = ?", (card, subject, exam_kind)).fetchone()
        return datetime.datetime.fromisoformat(row[0]) if row and row[0] else None

    def record_upload(self, card, subject, exam_kind, score, now):
        """Stores one upload; returns how many uploads of this card, subject and kind exist."""
        with self.connect() as db:
            db.execute("INSERT INTO uploads VALUES (?, ?, ?, ?, ?)",
                       (card, subject, exam_kind, score, now.isoformat()))
            return db.execute("SELECT count(*) FROM uploads WHERE card = ? AND subject = ? "
                              "AND exam_kind = ?", (card, subject, exam_kind)).fetchone()[0]


def registration_word(now, start, end):
    """RegNotBegin before the registration window, RegEnd after it, otherwise None."""
    if start and now < start:
        return "RegNotBegin"
    if end and now > end:
        return "RegEnd"
    return None


def make_application(store, options):
    """The spyne application; `options` carries the namespace, key prefix and rules."""
    namespace = options.namespace
    log = logging.getLogger("score-service")

    header_class = type("WsHeader", (ComplexModel,), {
        "__namespace__": namespace,
        "_type_info": [("Key", Unicode), ("Password", Unicode), ("Time", Unicode)],
    })

    class ScoreService(ServiceBase):
        @rpc(Unicode, _returns=Unicode)
        def CheckCurrentCampaign(ctx, campaignId):  # noqa: N802,N803 (the service's names)
            if campaignId and store.campaign_open(campaignId):
                return "Checked"
            return "RegNotBegin"

        @rpc(Unicode, Integer16, Integer16, Unicode, _returns=Unicode, _in_header=(header_class,))
        def UploadTestScore(ctx, score, subjectNo, examKind, idNumber):  # noqa: N802,N803
            header = ctx.in_header
            if header is None or not header.Key or not header.Password or not header.Time:
                return "NoHeader"
            request_key = options.request_key_prefix + header.Time
            try:
                card = scrambler.decipher(header.Key, request_key)
                password = scrambler.decipher(header.Password, request_key)
                id_number = scrambler.decipher(idNumber or "", request_key)
            except scrambler.ScrambleError:
                return "ErrorKey"
            if not store.check_login(card, password, id_number):
                log.info("card %s: wrong card, password or identity number", card)
                return "ErrorKey"
            now = datetime.datetime.now()
            word = registration_word(now, options.registration_start, options.registration_end)
            if word:
                return word
            if subjectNo is None or subjectNo <= 0 or examKind is None:
                return "ErrorCodeNum"
            if not store.registered(card, subjectNo):
                return "NotReg"
            try:
                points = scrambler.decipher_number(score or "", str(subjectNo))
            except scrambler.ScrambleError as error:
                raise Fault("Client.Score", "score cannot be deciphered: %s" % error)
            last = store.last_upload(card, subjectNo, examKind)
            if last and (now - last).total_seconds() < options.min_interval:
                return "LessTestTime"
            count = store.record_upload(card, subjectNo, examKind, points, now)
            required = options.required_written if examKind == 1 else options.required_machine
            remaining = min(max(required - count, 0), 9)
            log.info("card %s subject %d kind %d: score %d, upload %d, %d to go",
                     card, subjectNo, examKind, points, count, remaining)
            return "Finish%d" % remaining

    return Application([ScoreService], tns=namespace, name="ScoreService",
                       in_protocol=Soap11(validator="lxml"), out_protocol=Soap11())


class QuietHandler(WSGIRequestHandler):
    def log_message(self, format, *args):  # noqa: A002 (the base class's name)
        logging.getLogger("score-service").debug(format, *args)


def parse_card(text):
    parts = text.split(":")
    if len(parts) not in (3, 4) or not all(parts[:3]):
        raise argparse.ArgumentTypeError("expected CARD:PASSWORD:IDNUMBER[:SUBJECT,...]")
    subjects = [int(s) for s in parts[3].split(",") if s] if len(parts) == 4 else []
    return parts[0], parts[1], parts[2], subjects


def read_cards(options):
    """The cards of --card and of the --cards-file lines ('#' starts a comment line)."""
    cards = list(options.card)
    if options.cards_file:
        with options.cards_file as lines:
            cards += [parse_card(line.strip()) for line in lines
                      if line.strip() and not line.startswith("#")]
    return cards


def parse_time(text):
    return datetime.datetime.fromisoformat(text)


def parse_args(argv):
    parser = argparse.ArgumentParser(description="Reference score service of the pingfen upload.")
    parser.add_argument("--port", type=int, required=True, help="TCP port; 0 picks a free one")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--db", default="score-service.sqlite", help="SQLite file (created)")
    parser.add_argument("--card", type=parse_card, action="append", default=[],
                        metavar="CARD:PASSWORD:IDNUMBER[:SUBJECTS]",
                        help="add or replace a card; SUBJECTS like 1,3 (default: every subject)")
    parser.add_argument("--cards-file", type=argparse.FileType("r", encoding="utf-8"),
                        help="file of CARD:PASSWORD:IDNUMBER[:SUBJECTS] lines (keeps passwords "
                             "out of the process list)")
    parser.add_argument("--campaign", action="append", default=[], help="an open campaign id")
    parser.add_argument("--namespace", default="http://tempuri.org/",
                        help="service and WsHeader namespace (the module's HeaderNamespace)")
    parser.add_argument("--request-key-prefix", default="KR",
                        help="the module's UploadRequestKeyPrefix")
    parser.add_argument("--required-written", type=int, default=3,
                        help="uploads required per card and subject, written part")
    parser.add_argument("--required-machine", type=int, default=3,
                        help="uploads required per card and subject, machine part")
    parser.add_argument("--min-interval", type=float, default=60,
                        help="seconds between two uploads of one card and subject")
    parser.add_argument("--registration-start", type=parse_time, help="ISO time; before: RegNotBegin")
    parser.add_argument("--registration-end", type=parse_time, help="ISO time; after: RegEnd")
    parser.add_argument("--verbose", action="store_true")
    return parser.parse_args(argv)


def main(argv=None):
    options = parse_args(argv)
    logging.basicConfig(level=logging.DEBUG if options.verbose else logging.INFO,
                        format="%(asctime)s %(name)s %(message)s")
    logging.getLogger("spyne").setLevel(logging.WARNING)
    store = Store(options.db)
    for card, password, id_number, subjects in read_cards(options):
        store.add_card(card, password, id_number, subjects)
    for campaign in options.campaign:
        store.add_campaign(campaign)
    wsgi = WsgiApplication(make_application(store, options))
    server = make_server(options.host, options.port, wsgi, server_class=WSGIServer,
                         handler_class=QuietHandler)
    # The first line on stdout tells a caller (and the tests) where to find the service.
    print("listening on http://%s:%d/?wsdl" % (options.host, server.server_port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

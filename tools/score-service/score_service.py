#!/usr/bin/python3
"""Reference score service of the pingfen score upload.

A SOAP 1.1 service (document/literal wrapped, built on spyne) offering
  CheckCurrentCampaign(campaignId)                        -> reply word
  UploadTestScore(score, subjectNo, examKind, idNumber)   -> reply word, WsHeader required
and serving its WSDL at http://HOST:PORT/?wsdl and upload counts at /status. Values are deciphered
with the shared scrambler (scrambler.py); cards, campaigns and uploads live in an SQLite file or a
shared PostgreSQL database (store.py). gunicorn serves it (score_server.py).

Run:     score-service serve --port 8080 --db scores.sqlite --cards-file cards.txt --campaign 2026-winter
Export:  score-service export --db scores.sqlite --campaign 2026-winter --output scores.csv
("serve" may be left out.)
"""
import argparse
import csv
import datetime
import logging
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import store as stores  # noqa: E402
from service_app import make_wsgi  # noqa: E402

COMMANDS = ("serve", "export")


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


def parse_full_score(text):
    subject, _, points = text.partition(":")
    try:
        subject, points = int(subject), int(points)
    except ValueError:
        raise argparse.ArgumentTypeError("expected SUBJECT:POINTS, like 3:150") from None
    if subject <= 0 or points <= 0:
        raise argparse.ArgumentTypeError("subject and full score must be positive")
    return subject, points


def add_db_argument(parser):
    parser.add_argument("--db", default="score-service.sqlite",
                        help="SQLite file (created) or postgresql://USER@HOST/DATABASE address")


def serve_arguments(parser):
    parser.add_argument("--port", type=int, required=True, help="TCP port; 0 picks a free one")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    add_db_argument(parser)
    parser.add_argument("--card", type=parse_card, action="append", default=[],
                        metavar="CARD:PASSWORD:IDNUMBER[:SUBJECTS]",
                        help="add or replace a card; SUBJECTS like 1,3 (default: every subject)")
    parser.add_argument("--cards-file", type=argparse.FileType("r", encoding="utf-8"),
                        help="file of CARD:PASSWORD:IDNUMBER[:SUBJECTS] lines (keeps passwords "
                             "out of the process list)")
    parser.add_argument("--password-rounds", type=int, default=stores.DEFAULT_PASSWORD_ROUNDS,
                        help="PBKDF2 rounds of the cards added now (default %(default)d)")
    parser.add_argument("--campaign", action="append", default=[],
                        help="an open campaign id; uploads count for the last one given (default: "
                             "the campaign added last)")
    parser.add_argument("--namespace", default="http://tempuri.org/",
                        help="service and WsHeader namespace (the module's HeaderNamespace)")
    parser.add_argument("--request-key-prefix", default="KR",
                        help="the module's UploadRequestKeyPrefix")
    parser.add_argument("--required-written", type=int, default=3,
                        help="uploads required per card and subject, written part")
    parser.add_argument("--required-machine", type=int, default=3,
                        help="uploads required per card and subject, machine part")
    parser.add_argument("--min-interval", type=float, default=60,
                        help="seconds between two counted uploads of one card, subject and kind")
    parser.add_argument("--max-clock-skew", type=float, default=10,
                        help="minutes a request's Time may differ from the service clock "
                             "(default 10)")
    parser.add_argument("--full-score", type=parse_full_score, action="append", default=[],
                        metavar="SUBJECT:POINTS", help="full score of a subject (default 100)")
    parser.add_argument("--registration-start", type=parse_time, help="ISO time; before: RegNotBegin")
    parser.add_argument("--registration-end", type=parse_time, help="ISO time; after: RegEnd")
    parser.add_argument("--workers", type=int, default=2, help="worker processes (default 2)")
    parser.add_argument("--threads", type=int, default=16,
                        help="threads per worker, each serving one connection (default 16)")
    parser.add_argument("--client-timeout", type=float, default=10,
                        help="seconds a connection may stay silent while sending a request or "
                             "reading the reply (default 10)")
    parser.add_argument("--worker-timeout", type=int, default=60,
                        help="seconds after which a worker that stopped responding is replaced")
    parser.add_argument("--max-request-bytes", type=int, default=65536,
                        help="largest request body accepted (default 65536)")
    parser.add_argument("--verbose", action="store_true")


def export_arguments(parser):
    add_db_argument(parser)
    parser.add_argument("--campaign", required=True, help="the campaign whose uploads to write")
    parser.add_argument("--output", help="CSV file to write (default: standard output)")


def parse_args(argv):
    """The options of `argv`; "serve" is the command when the first argument names none."""
    argv = list(sys.argv[1:] if argv is None else argv)
    command = argv.pop(0) if argv and argv[0] in COMMANDS else "serve"
    parser = argparse.ArgumentParser(prog="score-service " + command, fromfile_prefix_chars="@",
                                     description="Reference score service of the pingfen upload.")
    (serve_arguments if command == "serve" else export_arguments)(parser)
    options = parser.parse_args(argv)
    options.command = command
    if command == "serve":
        options.full_scores = dict(options.full_score)
        options.current_campaign = options.campaign[-1] if options.campaign else None
    return options


def write_export(store, campaign_id, output):
    """The counted uploads of a campaign as CSV: UTF-8 with a BOM, CR LF line ends (RFC 4180)."""
    output.write("\ufeff")
    writer = csv.writer(output, lineterminator="\r\n")
    writer.writerow(stores.EXPORT_COLUMNS)
    rows = store.uploads_of(campaign_id)
    writer.writerows(rows)
    return len(rows)


def export(options, store):
    if options.output:
        with open(options.output, "w", encoding="utf-8", newline="") as output:
            count = write_export(store, options.campaign, output)
    else:
        sys.stdout.reconfigure(encoding="utf-8", newline="")
        count = write_export(store, options.campaign, sys.stdout)
    logging.getLogger("score-service").info("exported %d uploads of campaign %s", count,
                                            options.campaign)
    return 0


def serve(options, store):
    import score_server  # gunicorn: only the serve command needs it
    store.add_cards(read_cards(options), options.password_rounds)
    for campaign in options.campaign:
        store.add_campaign(campaign)
    if options.current_campaign is None:
        options.current_campaign = store.latest_campaign()
    application = make_wsgi(store, options)
    store.close()  # the workers open their own connections
    score_server.serve(application, options)
    return 0


def main(argv=None):
    options = parse_args(argv)
    logging.basicConfig(level=logging.DEBUG if getattr(options, "verbose", False) else logging.INFO,
                        format="%(asctime)s %(name)s %(message)s", stream=sys.stderr)
    logging.getLogger("spyne").setLevel(logging.WARNING)
    try:
        store = stores.open_store(options.db)
        return (serve if options.command == "serve" else export)(options, store)
    except stores.StoreError as error:
        print("score-service: %s" % error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())

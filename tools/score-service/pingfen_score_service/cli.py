"""The organiser's score service of the pingfen score upload.

A SOAP 1.1 service (document/literal wrapped) offering
  CheckCurrentCampaign(campaignId)                        -> reply word
  UploadTestScore(score, subjectNo, examKind, idNumber)   -> reply word, WsHeader required
with its WSDL at PUBLIC-URL?wsdl and a dashboard at /status (/status.json). Cards, campaigns and
uploads live in an SQLite file or a shared PostgreSQL database (store.py).

  score-service serve    [--config FILE] --port 8080 ...     serve (the default command)
  score-service campaign add|close|list [ID]
  score-service card     import FILE | revoke CARD... | list
  score-service export   --campaign ID [--refused] [--output FILE]
Every command takes --config FILE (or @FILE): an options file of "name = value" lines.
"""
import argparse
import configparser
import csv
import datetime
import ipaddress
import logging
import sys

from . import store as stores
from .logtext import shown

VERSION = "2.0.0"  # as in pyproject.toml
COMMANDS = ("serve", "export", "campaign", "card")
COMMAND_HELP = {
    "serve": "serve uploads (the default command)",
    "export": "write the counted (or, with --refused, the refused) uploads of a campaign as CSV",
    "campaign": "add, close or list campaigns (add|close ID, list)",
    "card": "import cards from a file, revoke cards, list cards (import FILE, revoke CARD..., list)",
}
# Options that may be given several times: in an options file, one line with a comma list.
REPEATABLE = ("campaign", "full_score", "trusted_proxy")
log = logging.getLogger("score-service")


class OptionsFileError(ValueError):
    pass


def whole_number(text):
    """An int from ASCII decimal digits only (int() takes "１００", "٩٩" and "1_00")."""
    text = text.strip()
    body = text[1:] if text[:1] in "+-" else text
    if not body.isascii() or not body.isdigit():
        raise argparse.ArgumentTypeError("%r is not a whole number in ASCII digits" % text)
    return int(text)


def non_negative(text):
    value = whole_number(text)
    if value < 0:
        raise argparse.ArgumentTypeError("%r is negative" % text)
    return value


def positive(text):
    value = whole_number(text)
    if value <= 0:
        raise argparse.ArgumentTypeError("%r is not positive" % text)
    return value


def decimal(text):
    """A float from ASCII decimal text ("1.5"; float() takes "１０" too), not negative."""
    body = text.strip()
    if not body or not body.isascii() or not body.replace(".", "", 1).isdigit():
        raise argparse.ArgumentTypeError("%r is not a number in ASCII digits" % text)
    return float(body)


def positive_seconds(text):
    value = decimal(text)
    if value <= 0:
        raise argparse.ArgumentTypeError("%r is not a positive number of seconds" % text)
    return value


def parse_subjects(text):
    return [whole_number(s) for s in text.split(",") if s.strip()]


def parse_card(text):
    """CARD:PASSWORD:IDNUMBER[:SUBJECTS[:CENTRE]] -> (card, password, id_number, subjects, centre)."""
    parts = text.split(":")
    if len(parts) not in (3, 4, 5) or not all(parts[:3]):
        raise argparse.ArgumentTypeError("expected CARD:PASSWORD:IDNUMBER[:SUBJECT,...[:CENTRE]]")
    try:
        subjects = parse_subjects(parts[3]) if len(parts) >= 4 else []
    except argparse.ArgumentTypeError as error:
        raise argparse.ArgumentTypeError("subjects: %s" % error) from None
    return parts[0], parts[1], parts[2], subjects, parts[4].strip() if len(parts) == 5 else ""


def read_cards_file(path):
    """The cards of a file of CARD:PASSWORD:IDNUMBER[:SUBJECTS[:CENTRE]] lines; blank lines and
    lines starting with '#' are skipped. A bad line is an error naming it."""
    cards = []
    with open(path, encoding="utf-8-sig") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            try:
                cards.append(parse_card(line.strip()))
            except argparse.ArgumentTypeError as error:
                raise OptionsFileError("%s line %d: %s" % (path, number, error)) from None
    return cards


def parse_time(text):
    return datetime.datetime.fromisoformat(text)


def parse_full_score(text):
    subject, _, points = text.partition(":")
    try:
        subject, points = whole_number(subject), whole_number(points)
    except argparse.ArgumentTypeError:
        raise argparse.ArgumentTypeError("expected SUBJECT:POINTS, like 3:150") from None
    if subject <= 0 or points <= 0:
        raise argparse.ArgumentTypeError("subject and full score must be positive")
    return subject, points


def parse_proxy(text):
    try:
        return ipaddress.ip_network(text.strip(), strict=False)
    except ValueError:
        raise argparse.ArgumentTypeError("%r is not an address or network" % text) from None


def parse_campaign(text):
    text = text.strip()
    if not text or not text.isprintable():
        raise argparse.ArgumentTypeError("a campaign id is printable text, not empty")
    return text


def add_common(parser):
    parser.add_argument("--config", metavar="FILE",
                        help="options file: 'name = value' lines, '#' comments (also @FILE)")
    parser.add_argument("--db", default="score-service.sqlite",
                        help="SQLite file (created) or postgresql://USER@HOST/DATABASE address")
    parser.add_argument("--verbose", action="store_true", help="debug log")


def serve_arguments(parser):
    parser.add_argument("--port", type=non_negative, required=True,
                        help="TCP port; 0 picks a free one")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--public-url", metavar="URL",
                        help="the address clients reach the service at, as the WSDL names it "
                             "(default: http://HOST:PORT/; required when HOST is a wildcard)")
    parser.add_argument("--trusted-proxy", type=parse_proxy, action="append", default=[],
                        metavar="ADDRESS[/BITS]",
                        help="a reverse proxy whose X-Forwarded-For names the client "
                             "(repeatable); from no other peer is it believed")
    parser.add_argument("--card", type=parse_card, action="append", default=[],
                        metavar="CARD:PASSWORD:IDNUMBER[:SUBJECTS]",
                        help="import this card before serving (trials; organisers use "
                             "'card import')")
    parser.add_argument("--campaign", type=parse_campaign, action="append", default=[],
                        help="add this campaign when new (a closed one stays closed); uploads "
                             "count for the last one given (default: the newest open campaign)")
    parser.add_argument("--namespace", default="http://tempuri.org/",
                        help="service and WsHeader namespace (the module's HeaderNamespace)")
    parser.add_argument("--request-key-prefix", default="KR",
                        help="the module's UploadRequestKeyPrefix")
    parser.add_argument("--required-written", type=non_negative, default=3,
                        help="uploads required per card and subject, written part")
    parser.add_argument("--required-machine", type=non_negative, default=3,
                        help="uploads required per card and subject, machine part")
    parser.add_argument("--min-interval", type=decimal, default=60,
                        help="seconds between two counted uploads of one card, subject and kind")
    parser.add_argument("--max-clock-skew", type=decimal, default=10,
                        help="minutes a request's Time may differ from the service clock "
                             "(default 10)")
    parser.add_argument("--full-score", type=parse_full_score, action="append", default=[],
                        metavar="SUBJECT:POINTS", help="full score of a subject (default 100)")
    parser.add_argument("--registration-start", type=parse_time, help="ISO time; before: RegNotBegin")
    parser.add_argument("--registration-end", type=parse_time, help="ISO time; after: RegEnd")
    parser.add_argument("--workers", type=positive, default=2,
                        help="worker processes (default 2)")
    parser.add_argument("--threads", type=positive, default=16,
                        help="threads per worker, each serving one connection (default 16)")
    parser.add_argument("--client-timeout", type=positive_seconds, default=10,
                        help="seconds a connection may stay silent (default 10)")
    parser.add_argument("--request-timeout", type=positive_seconds, default=30,
                        help="seconds from a request's first byte to its last (default 30)")
    parser.add_argument("--max-client-connections", type=positive, default=8,
                        help="connections one client address may hold in each worker (default 8; "
                             "trusted proxies are not limited)")
    parser.add_argument("--worker-timeout", type=non_negative, default=60,
                        help="seconds after which a worker that stopped responding is replaced")
    parser.add_argument("--max-request-bytes", type=non_negative, default=65536,
                        help="largest request body accepted (default 65536)")


def export_arguments(parser):
    parser.add_argument("--campaign", type=parse_campaign, required=True,
                        help="the campaign whose uploads to write")
    parser.add_argument("--refused", action="store_true",
                        help="the refused uploads (time, card, reason, client address) instead")
    parser.add_argument("--output", help="CSV file to write (default: standard output)")


def campaign_arguments(parser):
    parser.add_argument("action", choices=("add", "close", "list"))
    parser.add_argument("campaign_ids", nargs="*", type=parse_campaign, metavar="ID")


def card_arguments(parser):
    parser.add_argument("action", choices=("import", "revoke", "list"))
    parser.add_argument("items", nargs="*", metavar="FILE|CARD",
                        help="import: files of CARD:PASSWORD:IDNUMBER[:SUBJECTS[:CENTRE]] lines; "
                             "revoke: card numbers")
    parser.add_argument("--password-rounds", type=positive,
                        default=stores.DEFAULT_PASSWORD_ROUNDS,
                        help="PBKDF2 rounds of the cards imported now (default %(default)d)")


ARGUMENTS = {"serve": serve_arguments, "export": export_arguments,
             "campaign": campaign_arguments, "card": card_arguments}


def read_options_file(path, parser):
    """The arguments an options file stands for. A real configuration file (configparser):
    "name = value" (or "--name=value") lines, '#' and ';' comment lines, blank lines, values
    stripped, an optional [score-service] section; repeatable options take a comma list. Names
    this command does not know are an error; names only other commands know are skipped."""
    config = configparser.ConfigParser(interpolation=None, allow_no_value=True,
                                       comment_prefixes=("#", ";"), delimiters=("=",),
                                       strict=True)
    config.optionxform = lambda name: name.strip().lstrip("-").replace("-", "_")
    try:
        with open(path, encoding="utf-8") as source:
            text = source.read()
        if not text.lstrip().startswith("["):
            text = "[score-service]\n" + text
        config.read_string(text, source=path)
    except OSError as error:
        raise OptionsFileError("cannot read %s: %s" % (path, error.strerror)) from None
    except configparser.Error as error:
        raise OptionsFileError(" ".join(str(error).split())) from None
    known = {action.dest: action for action in parser._actions if action.option_strings}
    everyone = set()
    for command, add in ARGUMENTS.items():
        probe = argparse.ArgumentParser(add_help=False)
        add_common(probe)
        add(probe)
        everyone |= {a.dest for a in probe._actions if a.option_strings}
    argv = []
    for section in config.sections():
        for name, value in config.items(section):
            if name == "config":
                raise OptionsFileError("%s: an options file does not name another" % path)
            if name not in known:
                if name in everyone:
                    continue
                raise OptionsFileError("%s: unknown option %r" % (path, name))
            option = known[name].option_strings[-1]
            if value is None or known[name].nargs == 0:
                if value not in (None, "", "yes", "true", "on", "1"):
                    raise OptionsFileError("%s: %s takes no value" % (path, name))
                argv.append(option)
                continue
            values = [v.strip() for v in value.split(",")] if name in REPEATABLE else [value]
            for item in values:
                if item:
                    argv += [option, item]
    return argv


def parse_args(argv):
    """The options of `argv`; "serve" is the command when the first argument names none."""
    argv = list(sys.argv[1:] if argv is None else argv)
    if argv and argv[0] in ("--help", "-h"):
        print(top_help())
        sys.exit(0)
    if argv and argv[0] == "--version":
        print("score-service %s" % VERSION)
        sys.exit(0)
    command = argv.pop(0) if argv and argv[0] in COMMANDS else "serve"
    parser = argparse.ArgumentParser(prog="score-service " + command,
                                     description=COMMAND_HELP[command])
    add_common(parser)
    ARGUMENTS[command](parser)
    # An options file first: what the command line says after it wins.
    expanded, files = [], []
    index = 0
    while index < len(argv):
        item = argv[index]
        if item.startswith("@"):
            files.append(item[1:])
        elif item == "--config" and index + 1 < len(argv):
            files.append(argv[index + 1])
            index += 1
        elif item.startswith("--config="):
            files.append(item[len("--config="):])
        else:
            expanded.append(item)
        index += 1
    prefix = []
    for path in files:
        try:
            prefix += read_options_file(path, parser)
        except OptionsFileError as error:
            parser.error(str(error))
    options = parser.parse_args(prefix + expanded)
    options.command = command
    if command == "serve":
        options.full_scores = dict(options.full_score)
        options.current_campaign = options.campaign[-1] if options.campaign else None
        options.trusted_networks = options.trusted_proxy
        if options.public_url is None and options.host in ("0.0.0.0", "::", ""):
            parser.error("--public-url is needed when the service listens on every address")
        if options.public_url is not None and not options.public_url.startswith(
                ("http://", "https://")):
            parser.error("--public-url must be an http:// or https:// address")
    return options


def top_help():
    lines = ["usage: score-service [COMMAND] [--config FILE] [options]", "",
             "The organiser's score service of the pingfen score upload.", "", "commands:"]
    lines += ["  %-9s %s" % (name, COMMAND_HELP[name]) for name in COMMANDS]
    lines += ["", "score-service COMMAND --help lists a command's options; --version prints the "
                  "version."]
    return "\n".join(lines)


def write_rows(output, columns, rows):
    """CSV: UTF-8 with a BOM, CR LF line ends (RFC 4180); a cell that a spreadsheet would take
    for a formula is written with a leading apostrophe."""
    output.write("\ufeff")
    writer = csv.writer(output, lineterminator="\r\n")
    writer.writerow(columns)
    for row in rows:
        writer.writerow(["'" + cell if isinstance(cell, str) and cell[:1] in ("=", "+", "-", "@")
                         else cell for cell in row])
    return len(rows)


def write_export(store, campaign_id, output, refused=False):
    if refused:
        return write_rows(output, stores.REFUSAL_COLUMNS, store.refusals_of(campaign_id))
    return write_rows(output, stores.EXPORT_COLUMNS, store.uploads_of(campaign_id))


def export(options, store):
    if options.output:
        with open(options.output, "w", encoding="utf-8", newline="") as output:
            count = write_export(store, options.campaign, output, options.refused)
    else:
        sys.stdout.reconfigure(encoding="utf-8", newline="")
        count = write_export(store, options.campaign, sys.stdout, options.refused)
    log.info("exported %d %s uploads of campaign %s", count,
             "refused" if options.refused else "counted", shown(options.campaign))
    return 0


def campaign(options, store):
    if options.action == "list":
        if options.campaign_ids:
            print("score-service campaign list: takes no campaign id", file=sys.stderr)
            return 2
        for campaign_id, added, closed in store.campaigns():
            print("%s\t%s\t%s" % (shown(campaign_id), "closed " + closed if closed else "open",
                                  added))
        return 0
    if not options.campaign_ids:
        print("score-service campaign %s: name a campaign" % options.action, file=sys.stderr)
        return 2
    status = 0
    for campaign_id in options.campaign_ids:
        if options.action == "add":
            added = store.add_campaign(campaign_id)
            log.info("campaign %s %s", shown(campaign_id), "added" if added else
                     "already known (a closed campaign stays closed)")
        elif store.close_campaign(campaign_id):
            log.info("campaign %s closed", shown(campaign_id))
        else:
            log.error("no campaign %s", shown(campaign_id))
            status = 1
    return status


def card(options, store):
    if options.action == "list":
        for number, centre, subjects, imported, revoked in store.cards():
            print("\t".join([shown(number), shown(centre or "-"), subjects or "*", imported,
                             "revoked " + revoked if revoked else "valid"]))
        return 0
    if not options.items:
        print("score-service card %s: name %s" % (
            options.action, "a file" if options.action == "import" else "a card"), file=sys.stderr)
        return 2
    if options.action == "import":
        cards = []
        for path in options.items:
            cards += read_cards_file(path)
        store.add_cards(cards, options.password_rounds)
        log.info("imported %d cards (%d PBKDF2 rounds)", len(cards), options.password_rounds)
        return 0
    status = 0
    for number in options.items:
        if store.revoke_card(number):
            log.info("card %s revoked", shown(number))
        else:
            log.error("no card %s", shown(number))
            status = 1
    return status


def serve(options, store):
    from . import score_server  # gunicorn: only the serve command needs it
    from .service_app import make_wsgi
    if options.card:
        store.add_cards(options.card, stores.DEFAULT_PASSWORD_ROUNDS)
    for campaign_id in options.campaign:
        if not store.add_campaign(campaign_id) and not store.campaign_open(campaign_id):
            log.warning("campaign %s is closed: uploads are refused with RegEnd",
                        shown(campaign_id))
    open_campaigns = [c for c, _, closed in store.campaigns() if not closed]
    log.info("open campaigns: %s; uploads count for %s", ", ".join(map(shown, open_campaigns))
             or "none", shown(options.current_campaign or "the newest open campaign"))
    store.close()  # the workers open their own connections

    def application_for(listening_url):
        options.public_url = options.public_url or listening_url
        return make_wsgi(store, options)
    score_server.serve(application_for, options)
    return 0


def main(argv=None):
    options = parse_args(argv)
    logging.basicConfig(level=logging.DEBUG if options.verbose else logging.INFO,
                        format="%(asctime)s %(name)s %(message)s", stream=sys.stderr)
    try:
        store = stores.open_store(options.db)
        return {"serve": serve, "export": export, "campaign": campaign,
                "card": card}[options.command](options, store)
    except (stores.StoreError, OptionsFileError) as error:
        print("score-service: %s" % error, file=sys.stderr)
        return 2
    except OSError as error:
        print("score-service: %s: %s" % (shown(error.filename), error.strerror), file=sys.stderr)
        return 2


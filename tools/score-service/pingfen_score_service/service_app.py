"""The score service as a WSGI application: the two SOAP operations, the WSDL, /status.

Runs under any WSGI server; score_service.py serves it with gunicorn. Every request gets an answer
of its own kind (a reply word, a SOAP fault, the page asked for) and one log line; outside text in
a log line is escaped (logtext.shown).
"""
import collections
import datetime
import hashlib
import ipaddress
import logging

from . import acceptance, scrambler, soap, status_page
from . import store as stores
from .logtext import shown

Upload = collections.namedtuple("Upload", "campaign_id card subject exam_kind request_time "
                                          "request_digest client_address")
RefusedUpload = collections.namedtuple("RefusedUpload", "campaign_id card subject exam_kind "
                                                        "request_time reason client_address")

log = logging.getLogger("score-service")


def _address(text):
    try:
        return ipaddress.ip_address(text.strip().strip("[]"))
    except ValueError:
        return None


def client_address(environ, proxies):
    """The client's address: the peer's, or, when the peer is a trusted proxy, the nearest
    address of X-Forwarded-For that is not itself a trusted proxy."""
    peer = environ.get("REMOTE_ADDR", "")
    if not proxies:
        return peer
    chain = [peer] + list(reversed(environ.get("HTTP_X_FORWARDED_FOR", "").split(",")))
    for hop, text in enumerate(chain):
        address = _address(text)
        if address is None:
            return chain[hop - 1].strip() if hop else peer
        if not any(address in network for network in proxies):
            return str(address)
    return str(_address(chain[-1]) or peer)


def _storable(text):
    """Text a database column takes (PostgreSQL refuses NUL)."""
    return text.replace("\0", "\ufffd")


class ScoreService:
    """The operations; `options` carries the namespace, key prefix, rules and current campaign."""

    def __init__(self, store, options):
        self.store, self.options = store, options
        self.clock = datetime.datetime.now  # local time, as the client stamps; tests set their own

    def check_current_campaign(self, arguments, address):
        campaign = arguments["campaignId"]
        word = (acceptance.CHECKED if campaign and self.store.campaign_open(campaign)
                else acceptance.REG_NOT_BEGIN)
        log.info("campaign check %s from %s: %s", shown(campaign), shown(address), word)
        return word

    def upload_test_score(self, arguments, header, address):
        """The reply word of one upload; counts it when every check passes."""
        subject, exam_kind = arguments["subjectNo"], arguments["examKind"]
        seen = {"card": "", "time": (header or {}).get("Time") or ""}  # XML holds no NUL

        def refuse(word, reason):
            self._log_refusal(seen["card"], subject, exam_kind, seen["time"], address, word,
                              reason)
            self.store.add_refusal(RefusedUpload(
                self.options.current_campaign, seen["card"], subject, exam_kind, seen["time"],
                word.split(":")[0], address))
            return word

        options = self.options
        if header is None or not header["Key"] or not header["Password"] or not header["Time"]:
            return refuse(acceptance.NO_HEADER, "no WsHeader with Key, Password and Time")
        request_key = options.request_key_prefix + header["Time"]
        try:  # the card, for the log and the audit trail, before the stamp is judged
            seen["card"] = _storable(scrambler.decipher(header["Key"], request_key))
        except scrambler.ScrambleError:
            pass
        if not acceptance.request_time_fresh(header["Time"], self.clock(),
                                             options.max_clock_skew * 60):
            return refuse(acceptance.request_time_refusal(options.max_clock_skew),
                          "stamp not within %g minutes of the service clock"
                          % options.max_clock_skew)
        try:
            card = scrambler.decipher(header["Key"], request_key)
            password = scrambler.decipher(header["Password"], request_key)
            id_text = scrambler.decipher(arguments["idNumber"] or "", request_key)
            if "\0" in card + password + id_text:
                raise scrambler.ScrambleError("a NUL character")
        except scrambler.ScrambleError as error:
            return refuse(acceptance.ERROR_KEY, "values not enciphered under the request key: %s"
                          % error)
        digest = hashlib.sha256("\0".join(
            [header["Key"], header["Password"], arguments["idNumber"] or "",
             arguments["score"] or ""]).encode("utf-8")).hexdigest()
        upload = Upload(options.current_campaign, card, subject, exam_kind, header["Time"],
                        digest, address)

        def judge(login):
            return self._judge(login, arguments)
        if self.store.verify_outside_transaction:
            # SQLite has one writer at a time: the password hash and the checks are worked out
            # before taking it. In the transaction only the card's state is looked at again
            # (its credentials are then found verified).
            verdict = judge(self.store.login(card, password, id_text, subject or 0))

            def judge(login):  # noqa: F811 (the cheap second look)
                if isinstance(verdict, stores.Refusal) or (
                        login.known and not login.revoked and login.registered):
                    return verdict
                return self._judge(login, arguments)
        required = options.required_written if exam_kind == 1 else options.required_machine
        outcome = self.store.count_upload(
            upload, (password, id_text), judge, options.min_interval,
            lambda count: acceptance.finish_word(required - count))
        stamp_text = shown(header["Time"])
        if outcome.kind == "refused":
            self._log_refusal(card, subject, exam_kind, header["Time"], address, outcome.reply,
                              outcome.reason)
            if outcome.reply == "Client.Score":
                raise soap.ClientFault("Score", outcome.reason)
            return outcome.reply
        if outcome.kind == "again":
            log.info("upload card %s subject %d kind %d stamp %s from %s: the same request again, "
                     "%s as before, nothing counted", shown(card), subject, exam_kind, stamp_text,
                     shown(address), outcome.reply)
            return outcome.reply
        if outcome.kind == "closed":
            campaign = outcome.campaign_id
            return refuse(acceptance.REG_END if campaign else acceptance.REG_NOT_BEGIN,
                          "campaign %s closed" % shown(campaign) if campaign
                          else "no open campaign")
        if outcome.kind == "too-soon":
            return refuse(acceptance.LESS_TEST_TIME, "less than %g s after the last counted one"
                          % options.min_interval)
        log.info("counted upload campaign %s card %s subject %d kind %d stamp %s from %s: "
                 "score %d, %s", shown(outcome.campaign_id), shown(card), subject, exam_kind,
                 stamp_text, shown(address), outcome.score, outcome.reply)
        return outcome.reply

    def _judge(self, login, arguments):
        """The score of an upload whose card is `login`, or the Refusal it gets."""
        options = self.options
        subject, exam_kind = arguments["subjectNo"], arguments["examKind"]
        if not login.known:
            return stores.Refusal(acceptance.ERROR_KEY,
                                  "unknown card, or wrong password or identity number")
        if login.revoked:
            return stores.Refusal(acceptance.ERROR_KEY, "card revoked")
        word = acceptance.registration_word(self.clock(), options.registration_start,
                                            options.registration_end)
        if word:
            return stores.Refusal(word, "outside the registration window")
        if subject is None or subject <= 0 or exam_kind is None:
            return stores.Refusal(acceptance.ERROR_CODE_NUM,
                                  "no positive subject number or no exam kind")
        if not login.registered:
            return stores.Refusal(acceptance.NOT_REG, "card not registered for the subject")
        try:
            points = scrambler.decipher_number(arguments["score"] or "", str(subject))
        except scrambler.ScrambleError as error:
            return stores.Refusal("Client.Score", "score cannot be deciphered: %s" % error)
        full_score = options.full_scores.get(subject, 100)
        if not acceptance.score_in_range(points, full_score):
            return stores.Refusal(acceptance.score_range_refusal(full_score),
                                  "score %d outside 0..%d" % (points, full_score))
        return points

    def _log_refusal(self, card, subject, exam_kind, stamp, address, word, reason):
        log.info("refused upload card %s subject %s kind %s stamp %s from %s: %s (%s)",
                 shown(card), shown(subject), shown(exam_kind), shown(stamp), shown(address),
                 word, reason)


def make_wsgi(store, options):
    """The WSGI entry. options.public_url is the WSDL's address (required); request bodies are
    bounded by options.max_request_bytes."""
    service = ScoreService(store, options)
    namespace = options.namespace
    wsdl = soap.wsdl(namespace, options.public_url or "http://%s:%d/" % (options.host,
                                                                          options.port))
    proxies = list(getattr(options, "trusted_networks", []))
    limit = options.max_request_bytes

    def answer(start_response, status, body, kind="text/xml; charset=utf-8"):
        start_response(status, [("Content-Type", kind), ("Content-Length", str(len(body)))])
        return [body]

    def refuse(start_response, status, code, text, address):
        log.info("refused a request from %s: %s %s", shown(address), code, shown(text))
        return answer(start_response, status, soap.fault(code, text))

    def call(body, address):
        request = soap.parse_request(body, namespace)
        if request.operation == "CheckCurrentCampaign":
            word = service.check_current_campaign(request.arguments, address)
        else:
            word = service.upload_test_score(request.arguments, request.header, address)
        return soap.reply(request.operation, word, namespace)

    def application(environ, start_response):
        method, path = environ.get("REQUEST_METHOD", ""), environ.get("PATH_INFO", "")
        address = client_address(environ, proxies)
        try:
            if path in ("/status", "/status.json"):
                if method not in ("GET", "HEAD"):
                    return refuse(start_response, "405 Method Not Allowed",
                                  "Client.RequestNotAllowed", "GET only", address)
                figures = store.dashboard()
                if path == "/status.json":
                    return answer(start_response, "200 OK", status_page.json_text(figures),
                                  "application/json")
                return answer(start_response, "200 OK", status_page.html_text(figures),
                              "text/html; charset=utf-8")
            if method in ("GET", "HEAD") and environ.get("QUERY_STRING", "").lower() in (
                    "wsdl", "wsdl="):
                return answer(start_response, "200 OK", wsdl)
            if method != "POST":
                return refuse(start_response, "405 Method Not Allowed",
                              "Client.RequestNotAllowed", "a call is a POST; the WSDL is at ?wsdl",
                              address)
            try:
                claimed = int(environ.get("CONTENT_LENGTH") or 0)
            except ValueError:
                return refuse(start_response, "400 Bad Request", "Client.BadRequest",
                              "bad Content-Length", address)
            if claimed > limit:
                return refuse(start_response, "413 Request Entity Too Large", "Client.TooLarge",
                              "request larger than %d bytes" % limit, address)
            # Read here, at most one byte past the limit, whatever Content-Length claims. A
            # client too slow to send it is cut off by the server (OSError goes on up).
            body = environ["wsgi.input"].read(min(claimed, limit + 1) if claimed else limit + 1)
            if len(body) > limit:
                return refuse(start_response, "413 Request Entity Too Large", "Client.TooLarge",
                              "request larger than %d bytes" % limit, address)
            try:
                return answer(start_response, "200 OK", call(body, address))
            except soap.ClientFault as error:
                return refuse(start_response, "500 Internal Server Error", "Client." + error.code,
                              error.text, address)
        except OSError:
            raise
        except Exception as error:  # one line, no trace to the client: a fault of the server
            log.error("request from %s failed: %s: %s", shown(address), type(error).__name__,
                      shown(error))
            return answer(start_response, "500 Internal Server Error",
                          soap.fault("Server", "the score service failed; try again later"))

    application.service = service  # its clock, for tests
    return application

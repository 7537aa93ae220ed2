"""The score service as a WSGI application: the SOAP operations, /status, a bounded request size.

Runs under any WSGI server; score_service.py serves it with gunicorn.
"""
import collections
import datetime
import html
import io
import logging

import spyne.const
from spyne import Application, ComplexModel, Integer16, ServiceBase, Unicode, rpc
from spyne.model.fault import Fault
from spyne.protocol.soap import Soap11
from spyne.server.wsgi import WsgiApplication

import acceptance
import scrambler

Upload = collections.namedtuple("Upload", "campaign_id card subject exam_kind score request_time")

log = logging.getLogger("score-service")

# spyne runs a full gc.collect() up to once a second, to close the files of file uploads (the
# service takes none); it holds every thread of a worker for tens of milliseconds each time.
spyne.const.MIN_GC_INTERVAL = float("inf")


def make_application(store, options):
    """The spyne application; `options` carries the namespace, key prefix and rules."""
    namespace = options.namespace

    header_class = type("WsHeader", (ComplexModel,), {
        "__namespace__": namespace,
        "_type_info": [("Key", Unicode), ("Password", Unicode), ("Time", Unicode)],
    })

    class ScoreService(ServiceBase):
        @rpc(Unicode, _returns=Unicode)
        def CheckCurrentCampaign(ctx, campaignId):  # noqa: N802,N803 (the service's names)
            if campaignId and store.campaign_open(campaignId):
                return acceptance.CHECKED
            return acceptance.REG_NOT_BEGIN

        @rpc(Unicode, Integer16, Integer16, Unicode, _returns=Unicode, _in_header=(header_class,))
        def UploadTestScore(ctx, score, subjectNo, examKind, idNumber):  # noqa: N802,N803
            return upload_test_score(store, options, ctx.in_header, score, subjectNo, examKind,
                                     idNumber)

    return Application([ScoreService], tns=namespace, name="ScoreService",
                       in_protocol=Soap11(validator="lxml"), out_protocol=Soap11())


def upload_test_score(store, options, header, score, subject, exam_kind, id_number):
    """The reply word of one upload; counts it when every check passes."""
    if header is None or not header.Key or not header.Password or not header.Time:
        return acceptance.NO_HEADER
    # Checked first: a stale or replayed stamp costs no password hash.
    if not acceptance.request_time_fresh(header.Time, datetime.datetime.now(),
                                         options.max_clock_skew * 60):
        log.info("refused a request stamped %r: not within %g minutes of the service clock",
                 header.Time, options.max_clock_skew)
        return acceptance.request_time_refusal(options.max_clock_skew)
    request_key = options.request_key_prefix + header.Time
    try:
        card = scrambler.decipher(header.Key, request_key)
        password = scrambler.decipher(header.Password, request_key)
        id_text = scrambler.decipher(id_number or "", request_key)
    except scrambler.ScrambleError:
        return acceptance.ERROR_KEY
    registered = store.login(card, password, id_text, subject or 0)
    if registered is None:
        log.info("card %s: wrong card, password or identity number", card)
        return acceptance.ERROR_KEY
    word = acceptance.registration_word(datetime.datetime.now(), options.registration_start,
                                        options.registration_end)
    if word:
        return word
    if subject is None or subject <= 0 or exam_kind is None:
        return acceptance.ERROR_CODE_NUM
    if not registered:
        return acceptance.NOT_REG
    try:
        points = scrambler.decipher_number(score or "", str(subject))
    except scrambler.ScrambleError as error:
        raise Fault("Client.Score", "score cannot be deciphered: %s" % error)
    full_score = options.full_scores.get(subject, 100)
    if not acceptance.score_in_range(points, full_score):
        log.info("card %s subject %d: refused score %d (0..%d)", card, subject, points, full_score)
        return acceptance.score_range_refusal(full_score)
    required = options.required_written if exam_kind == 1 else options.required_machine
    upload = Upload(options.current_campaign, card, subject, exam_kind, points, header.Time)
    reply = store.count_upload(upload, options.min_interval,
                               lambda count: acceptance.finish_word(required - count))
    if reply is None:
        return acceptance.LESS_TEST_TIME
    log.info("card %s subject %d kind %d stamp %s: score %d, %s", card, subject, exam_kind,
             header.Time, points, reply)
    return reply


def status_page(store):
    rows = "".join("<tr><td>%s</td><td>%d</td><td>%d</td><td>%d</td></tr>"
                   % (html.escape(campaign), subject, uploads, cards)
                   for campaign, subject, uploads, cards in store.status())
    return ('<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"><title>成绩上传统计</title>'
            '<style>table{border-collapse:collapse}td,th{border:1px solid #888;padding:2px 8px}'
            '</style></head><body><h1>成绩上传统计</h1><table><thead><tr><th>campaign_id</th>'
            '<th>subject</th><th>uploads</th><th>cards</th></tr></thead><tbody>%s</tbody>'
            '</table></body></html>' % rows).encode("utf-8")


def make_wsgi(store, options):
    """The WSGI entry: /status, request bodies bounded by options.max_request_bytes, then SOAP."""
    soap = WsgiApplication(make_application(store, options))
    limit = options.max_request_bytes

    def application(environ, start_response):
        if environ.get("PATH_INFO", "") == "/status":
            if environ.get("REQUEST_METHOD") not in ("GET", "HEAD"):
                return plain(start_response, "405 Method Not Allowed", "GET only\n")
            body = status_page(store)
            start_response("200 OK", [("Content-Type", "text/html; charset=utf-8"),
                                      ("Content-Length", str(len(body)))])
            return [body]
        if environ.get("REQUEST_METHOD") == "POST":
            try:
                claimed = int(environ.get("CONTENT_LENGTH") or 0)
            except ValueError:
                return plain(start_response, "400 Bad Request", "bad Content-Length\n")
            # Read here, at most one byte past the limit, whatever Content-Length claims.
            body = b"" if claimed > limit else environ["wsgi.input"].read(limit + 1)
            if claimed > limit or len(body) > limit:
                return plain(start_response, "413 Request Entity Too Large",
                             "request larger than %d bytes\n" % limit)
            environ["wsgi.input"] = io.BytesIO(body)
            environ["CONTENT_LENGTH"] = str(len(body))
        return soap(environ, start_response)

    return application


def plain(start_response, status, text):
    body = text.encode("utf-8")
    start_response(status, [("Content-Type", "text/plain; charset=utf-8"),
                            ("Content-Length", str(len(body)))])
    return [body]

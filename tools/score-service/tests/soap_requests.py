"""Requests as the grading module sends them, for the service's tests and load benchmark."""
import html
import re

from pingfen_score_service import scrambler

NS = "http://tempuri.org/"


def envelope(operation, arguments, header=None, namespace=NS):
    head = ""
    if header is not None:
        parts = "".join("<%s>%s</%s>" % (k, v, k) for k, v in header.items() if v)
        head = '<soap:Header><WsHeader  xmlns="%s">%s</WsHeader></soap:Header>' % (namespace, parts)
    body = "".join("<%s>%s</%s>" % (k, v, k) for k, v in arguments)
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope '
            'xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">%s<soap:Body>'
            '<%s xmlns="%s">%s</%s></soap:Body></soap:Envelope>'
            % (head, operation, namespace, body, operation)).encode("utf-8")


def upload_envelope(card, password, id_number, subject, kind, score, stamp, prefix="KR"):
    """An UploadTestScore request stamped `stamp` (the Time text), values enciphered as the
    module does: card, password and identity number under prefix + stamp, the score under the
    subject number."""
    key = prefix + stamp
    return envelope("UploadTestScore", [
        ("score", scrambler.encipher(str(score), str(subject))), ("subjectNo", subject),
        ("examKind", kind), ("idNumber", scrambler.encipher(id_number, key))],
        {"Key": scrambler.encipher(card, key), "Password": scrambler.encipher(password, key),
         "Time": stamp})


def reply_word(body):
    """The text of the *Result element of a reply, or "" when there is none."""
    match = re.search(r"Result>([^<]*)<", body)
    return html.unescape(match.group(1)) if match else ""

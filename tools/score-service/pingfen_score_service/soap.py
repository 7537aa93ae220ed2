"""SOAP 1.1 (document/literal wrapped) of the score service: reading requests, writing replies.

The WSDL (service.wsdl) is the one clients were built against; only its namespace and address are
filled in, once, from the settings: never from a request. Requests are parsed by lxml with no
DTD, no entities and no network; whatever is not a well-formed request of the service's two
operations is a SOAP fault of the client.
"""
import os
import re
from xml.sax.saxutils import escape, quoteattr

from lxml import etree

ENVELOPE_NS = "http://schemas.xmlsoap.org/soap/envelope/"
XSI_NIL = "{http://www.w3.org/2001/XMLSchema-instance}nil"
XML_SPACE = " \t\r\n"
SHORT = re.compile(r"[+-]?[0-9]+\Z")  # xs:short's lexical form: ASCII digits only

# Operation -> its parameters in order, each (name, kind); kind "string" or "short".
OPERATIONS = {
    "CheckCurrentCampaign": [("campaignId", "string")],
    "UploadTestScore": [("score", "string"), ("subjectNo", "short"), ("examKind", "short"),
                        ("idNumber", "string")],
}
HEADER_FIELDS = ("Key", "Password", "Time")

_PARSER = etree.XMLParser(resolve_entities=False, no_network=True, load_dtd=False,
                          huge_tree=False, remove_comments=True, remove_pis=True)


class ClientFault(Exception):
    """A request the service cannot take: answered with a SOAP fault "Client.<code>"."""

    def __init__(self, code, text):
        super().__init__(text)
        self.code, self.text = code, text


class Request:
    """One parsed call: operation, arguments (name -> text, int or None) and header (name ->
    text, or None without a WsHeader)."""
    __slots__ = ("operation", "arguments", "header")

    def __init__(self, operation, arguments, header):
        self.operation, self.arguments, self.header = operation, arguments, header


def _local(tag):
    return tag.rpartition("}")[2] if isinstance(tag, str) else ""


def _children(element, namespace):
    """Child elements of `element` in `namespace` (or in none), by local name; the first of a
    name counts."""
    found = {}
    for child in element:
        if isinstance(child.tag, str) and (child.tag.startswith("{%s}" % namespace)
                                           or not child.tag.startswith("{")):
            found.setdefault(_local(child.tag), child)
    return found


def _text(element):
    if element is None or element.get(XSI_NIL) in ("true", "1"):
        return None
    return "".join(element.itertext())


def _short(name, text):
    if text is None:
        return None
    text = text.strip(XML_SPACE)
    if not SHORT.match(text) or not -32768 <= int(text) <= 32767:
        raise ClientFault("SchemaValidationError", "%s is not a 16-bit whole number" % name)
    return int(text)


def parse_request(body, namespace):
    """The Request in `body` (bytes); ClientFault when it is not one."""
    try:
        root = etree.fromstring(body, _PARSER)
    except (etree.XMLSyntaxError, ValueError) as error:
        raise ClientFault("XMLSyntaxError", "not well-formed XML: %s" % error) from None
    if root.getroottree().docinfo.doctype:
        raise ClientFault("XMLSyntaxError", "a SOAP message carries no document type declaration")
    if root.tag != "{%s}Envelope" % ENVELOPE_NS:
        raise ClientFault("SoapError", "no SOAP 1.1 Envelope element")
    parts = {child.tag: child for child in root if isinstance(child.tag, str)}
    body_element = parts.get("{%s}Body" % ENVELOPE_NS)
    calls = [child for child in body_element if isinstance(child.tag, str)] \
        if body_element is not None else []
    if len(calls) != 1:
        raise ClientFault("SoapError", "the Body must hold exactly one call")
    call = calls[0]
    operation = _local(call.tag)
    if call.tag != "{%s}%s" % (namespace, operation) or operation not in OPERATIONS:
        raise ClientFault("SchemaValidationError", "no operation %s in namespace %s"
                          % (call.tag, namespace))
    given = _children(call, namespace)
    arguments = {}
    for name, kind in OPERATIONS[operation]:
        text = _text(given.get(name))
        arguments[name] = _short(name, text) if kind == "short" else text
    header = None
    header_element = parts.get("{%s}Header" % ENVELOPE_NS)
    if header_element is not None:
        for element in header_element:
            if element.tag == "{%s}WsHeader" % namespace:
                fields = _children(element, namespace)
                header = {name: _text(fields.get(name)) for name in HEADER_FIELDS}
                break
    return Request(operation, arguments, header)


def reply(operation, word, namespace):
    """The reply envelope of `operation` carrying the text `word` (bytes)."""
    return ("<?xml version='1.0' encoding='UTF-8'?>\n<soap11env:Envelope xmlns:soap11env="
            "\"%s\" xmlns:tns=%s><soap11env:Body><tns:%sResponse><tns:%sResult>%s</tns:%sResult>"
            "</tns:%sResponse></soap11env:Body></soap11env:Envelope>"
            % (ENVELOPE_NS, quoteattr(namespace), operation, operation, escape(word), operation,
               operation)).encode("utf-8")


def fault(code, text):
    """A SOAP 1.1 fault envelope (bytes); `code` like "Client.Score" or "Server"."""
    return ("<?xml version='1.0' encoding='UTF-8'?>\n<soap11env:Envelope xmlns:soap11env=\"%s\">"
            "<soap11env:Body><soap11env:Fault><faultcode>soap11env:%s</faultcode><faultstring>%s"
            "</faultstring><faultactor></faultactor></soap11env:Fault></soap11env:Body>"
            "</soap11env:Envelope>" % (ENVELOPE_NS, escape(code), escape(text))).encode("utf-8")


def wsdl(namespace, address):
    """The service description with its namespace and endpoint address (bytes)."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "service.wsdl"),
              encoding="utf-8") as source:
        text = source.read()
    return (text.replace('"@NAMESPACE@"', quoteattr(namespace))
            .replace('"@ADDRESS@"', quoteattr(address))).encode("utf-8")

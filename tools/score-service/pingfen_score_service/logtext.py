"""Outside text as it goes into a log line: one line, nothing a reader could take for another.

Control characters (C0, DEL, C1), the Unicode line and paragraph separators and the backslash are
written as Python-style escapes; everything else, Chinese included, stays as it is.
"""
import re

_UNSAFE = re.compile("[\\\\\x00-\x1f\x7f-\x9f\u2028\u2029\u200e\u200f\u202a-\u202e\u2066-\u2069]")


def _escape(match):
    char = match.group(0)
    if char == "\\":
        return "\\\\"
    code = ord(char)
    return "\\x%02x" % code if code < 0x100 else "\\u%04x" % code


def shown(text):
    """`text` (any value; None reads "-") escaped for a log line, in double quotes when it is
    empty or holds a blank, so that fields stay apart."""
    if text is None:
        return "-"
    text = _UNSAFE.sub(_escape, str(text))
    return '"%s"' % text.replace('"', '\\"') if (not text or " " in text or '"' in text) else text

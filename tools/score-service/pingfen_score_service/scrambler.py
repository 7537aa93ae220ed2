"""The string and number scrambler shared by the grading module and score services.

Enciphered text = standard padded base64 of nonce (12 bytes) || ciphertext || tag (16 bytes),
AES-256-GCM, key = SHA-256(UTF-8 bytes of the key text), no associated data. The number
scrambler applies the same to the decimal text of the number.
"""
import base64
import binascii
import hashlib
import os
import re

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

NONCE_BYTES = 12
TAG_BYTES = 16
DECIMAL = re.compile(r"-?[0-9]{1,9}\Z")  # ASCII digits only: no full-width or other scripts, no "_"


class ScrambleError(ValueError):
    """Text that is not of the scrambler's form, or made under another key."""


def _aead(key_text):
    return AESGCM(hashlib.sha256(key_text.encode("utf-8")).digest())


def encipher(plain, key_text):
    nonce = os.urandom(NONCE_BYTES)
    sealed = _aead(key_text).encrypt(nonce, plain.encode("utf-8"), None)
    return base64.b64encode(nonce + sealed).decode("ascii")


def decipher(text, key_text):
    try:
        data = base64.b64decode(text.encode("ascii"), validate=True)
    except (binascii.Error, UnicodeEncodeError) as error:
        raise ScrambleError("not standard base64") from error
    if len(data) < NONCE_BYTES + TAG_BYTES:
        raise ScrambleError("too short")
    try:
        plain = _aead(key_text).decrypt(data[:NONCE_BYTES], data[NONCE_BYTES:], None)
    except InvalidTag as error:
        raise ScrambleError("wrong key or altered text") from error
    try:
        return plain.decode("utf-8")
    except UnicodeDecodeError as error:
        raise ScrambleError("not UTF-8 text") from error


def decipher_number(text, key_text):
    """The deciphered decimal text (1 to 9 ASCII digits, an optional leading "-") as an integer."""
    value = decipher(text, key_text)
    if not DECIMAL.match(value):
        raise ScrambleError("not a whole number in ASCII digits")
    return int(value)

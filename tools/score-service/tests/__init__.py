"""Tests of the score service: python3 -m unittest discover -s tests -t . (from this folder)."""

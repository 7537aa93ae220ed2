"""The organiser's score service of the pingfen score upload (see cli.py)."""

#!/usr/bin/python3
"""The score-service command run from the source tree (installed: /usr/bin/score-service)."""
import sys

from pingfen_score_service.cli import main

if __name__ == "__main__":
    sys.exit(main())

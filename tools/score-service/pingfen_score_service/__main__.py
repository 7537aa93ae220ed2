"""python3 -m pingfen_score_service: the score-service command."""
import sys

from .cli import main

sys.exit(main())

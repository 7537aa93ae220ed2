"""What the service accepts: the request time, the score range, the registration window.

The refusals that have no reply word of their own are "Exception" texts: the grading module shows a
reply containing "Exception" to the examinee as it is, so these say what is wrong in Chinese.
"""
import datetime

# The reply words the grading module knows.
NO_HEADER = "NoHeader"
ERROR_KEY = "ErrorKey"
REG_NOT_BEGIN = "RegNotBegin"
REG_END = "RegEnd"
NOT_REG = "NotReg"
ERROR_CODE_NUM = "ErrorCodeNum"
LESS_TEST_TIME = "LessTestTime"
CHECKED = "Checked"


def finish_word(remaining):
    """"Finish" + the uploads still required; the client reads one digit."""
    return "Finish%d" % min(max(remaining, 0), 9)


def score_range_refusal(full_score):
    return "ScoreRangeException: 成绩必须在 0 到 %d 分之间，本次成绩未计入" % full_score


def request_time_refusal(skew_minutes):
    return ("RequestTimeException: 本机时间与成绩服务器相差超过 %g 分钟，请校准本机日期和时间后重新上传"
            % skew_minutes)


def request_time_candidates(text):
    """Every local time the request stamp can stand for.

    The stamp runs year, month, day, hour, minute and second together without leading zeros
    (2011-03-04 05:06:07 is "201134567"), so one text may read several ways; each valid reading
    is returned.
    """
    if not text.isascii() or not text.isdigit() or not 9 <= len(text) <= 14:
        return []
    year, rest = int(text[:4]), text[4:]
    found = []

    def split(rest, fields):
        if len(fields) == 5:
            if not rest:
                try:
                    found.append(datetime.datetime(year, *fields))
                except ValueError:
                    pass
            return
        for width in (1, 2):
            part = rest[:width]
            # A two-digit field never starts with 0: the stamp has no leading zeros.
            if len(part) == width and not (width == 2 and part[0] == "0"):
                split(rest[width:], fields + [int(part)])

    split(rest, [])
    return found


def request_time_fresh(text, now, max_skew_seconds):
    """True when some reading of the stamp lies within max_skew_seconds of `now` (local time)."""
    return any(abs((candidate - now).total_seconds()) <= max_skew_seconds
               for candidate in request_time_candidates(text))


def request_time_text(moment):
    """The stamp the grading module sends for a local time."""
    return "%d%d%d%d%d%d" % (moment.year, moment.month, moment.day, moment.hour, moment.minute,
                             moment.second)


def score_in_range(points, full_score):
    return 0 <= points <= full_score


def registration_word(now, start, end):
    """RegNotBegin before the registration window, RegEnd after it, otherwise None."""
    if start and now < start:
        return REG_NOT_BEGIN
    if end and now > end:
        return REG_END
    return None

"""/status: the organiser's dashboard as one self-contained HTML page (inline CSS and SVG), and the
same figures as JSON for monitoring. Every outside text is escaped."""
import html
import json

SECTIONS = [
    ("campaigns", "活动", ("campaign_id", "added_at", "closed_at")),
    ("subjects", "按科目", ("campaign_id", "subject", "uploads", "cards")),
    ("centres", "按考点", ("campaign_id", "centre", "uploads", "cards")),
    ("hours", "按小时（UTC）", ("campaign_id", "hour", "uploads")),
    ("refusals", "拒绝的上传（按原因）", ("campaign_id", "reason", "refusals")),
]


def json_text(figures):
    """{"subjects": [{"campaign_id": …, "subject": …, …}, …], …} (bytes)."""
    document = {name: [dict(zip(columns, row)) for row in figures[name]]
                for name, _, columns in SECTIONS}
    return json.dumps(document, ensure_ascii=False, indent=1).encode("utf-8")


def _cell(value):
    return "<td>%s</td>" % html.escape(str(value))


def _table(title, columns, rows):
    head = "".join("<th>%s</th>" % column for column in columns)
    body = "".join("<tr>%s</tr>" % "".join(_cell(value) for value in row) for row in rows)
    if not rows:
        body = '<tr><td colspan="%d">—</td></tr>' % len(columns)
    return ("<h2>%s</h2><table><thead><tr>%s</tr></thead><tbody>%s</tbody></table>"
            % (title, head, body))


def _chart(hours):
    """Bars of the uploads per hour (all campaigns together), as inline SVG."""
    totals = {}
    for _, hour, count in hours:
        totals[hour] = totals.get(hour, 0) + count
    if not totals:
        return ""
    hours = sorted(totals)[-48:]
    peak = max(totals[hour] for hour in hours)
    width, height, bar = 40 + 24 * len(hours), 180, 18
    parts = []
    for index, hour in enumerate(hours):
        tall = round(140 * totals[hour] / peak) if peak else 0
        x = 30 + 24 * index
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#3b6ea5"><title>%s: %d'
                     '</title></rect><text x="%d" y="175" font-size="9" text-anchor="middle">%s'
                     '</text>' % (x, 150 - tall, bar, tall, html.escape(hour), totals[hour],
                                  x + bar // 2, html.escape(hour[-2:])))
    return ('<h2>每小时上传数（UTC）</h2><svg xmlns="http://www.w3.org/2000/svg" role="img" '
            'aria-label="每小时上传数（UTC）" width="%d" height="%d"><text x="0" y="12" font-size="10">'
            '%d</text><line x1="28" y1="150" x2="%d" y2="150" stroke="#888"/>%s</svg>'
            % (width, height, peak, width, "".join(parts)))


def html_text(figures):
    sections = "".join(_table(title, columns, figures[name]) for name, title, columns in SECTIONS)
    return ('<!DOCTYPE html><html lang="zh-CN"><head><meta charset="utf-8"><title>成绩上传统计'
            '</title><style>body{font-family:sans-serif}table{border-collapse:collapse;'
            'margin-bottom:1em}td,th{border:1px solid #888;padding:2px 8px}</style></head><body>'
            '<h1>成绩上传统计</h1>%s%s<p><a href="/status.json">JSON</a></p></body></html>'
            % (_chart(figures["hours"]), sections)).encode("utf-8")

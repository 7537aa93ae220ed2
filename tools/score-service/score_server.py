"""Serves the WSGI application with gunicorn: worker processes of threads, per-connection time-outs.

gunicorn's master process restarts a worker that dies; each worker answers on `threads` threads, and
every connection gets a socket time-out so a client that stops sending in the middle of a request
holds one thread for at most `client_timeout` seconds instead of the whole service.
"""
import logging
import socket

from gunicorn.app.base import BaseApplication
from gunicorn.workers.gthread import ThreadWorker


class TimedThreadWorker(ThreadWorker):
    """gunicorn's threaded worker with a time-out on every read and write of a connection."""

    client_timeout = 10.0  # set by serve() in the master, inherited by the forked workers

    def init_process(self):
        logging.getLogger("gunicorn.error").addFilter(_quiet_time_outs)
        super().init_process()

    def handle(self, conn):
        conn.sock.settimeout(self.client_timeout)
        return super().handle(conn)


def _quiet_time_outs(record):
    """One line instead of a trace for a connection closed because its client went silent."""
    if record.exc_info and isinstance(record.exc_info[1], socket.timeout):
        record.msg, record.args, record.exc_info = "closed a connection silent for too long", (), None
        record.levelno, record.levelname = logging.INFO, "INFO"
    return True


class ScoreServer(BaseApplication):
    def __init__(self, application, settings):
        self._application = application
        self._settings = settings
        super().__init__()

    def load_config(self):
        for key, value in self._settings.items():
            self.cfg.set(key, value)

    def load(self):
        return self._application


def _announce(arbiter):
    # The first line on stdout tells a caller (and the tests) where to find the service.
    host, port = arbiter.LISTENERS[0].sock.getsockname()[:2]
    print("listening on http://%s/?wsdl" % (("[%s]:%d" if ":" in host else "%s:%d") % (host, port)),
          flush=True)


def serve(application, options):
    """Runs until SIGTERM or SIGINT; returns nothing (gunicorn's master exits the process)."""
    TimedThreadWorker.client_timeout = options.client_timeout
    host = "[%s]" % options.host if ":" in options.host else options.host
    ScoreServer(application, {
        "bind": ["%s:%d" % (host, options.port)],
        "workers": options.workers,
        "threads": options.threads,
        "worker_class": "score_server.TimedThreadWorker",
        "timeout": options.worker_timeout,     # a worker silent this long is replaced
        "graceful_timeout": 5,
        "keepalive": 5,
        "limit_request_line": 4094,
        "limit_request_fields": 50,
        "limit_request_field_size": 8190,
        "proc_name": "score-service",
        "loglevel": "debug" if options.verbose else "info",
        "errorlog": "-",
        "when_ready": _announce,
    }).run()

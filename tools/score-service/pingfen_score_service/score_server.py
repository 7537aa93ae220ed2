"""Serves the WSGI application with gunicorn: worker processes of threads, bounded clients.

gunicorn's master process restarts a worker that dies; each worker answers on `threads` threads.
A client holds a thread only while its request is read and answered, and for at most
`request_timeout` seconds from its first byte to its last (each read also at most
`client_timeout`), however slowly it trickles; one client address holds at most
`max_client_connections` connections of a worker (trusted proxies excepted), so a few slow or
greedy clients cannot take every thread.
"""
import collections
import errno
import ipaddress
import logging
import socket
import time

from gunicorn.app.base import BaseApplication
from gunicorn.workers import gthread

BUSY_REPLY = (b"HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n"
              b"Retry-After: 5\r\n\r\n")


class RequestTooSlow(socket.timeout):
    """The whole request took longer than the server allows."""


class _DeadlineSocket:
    """The reading side of a connection, with one deadline for the whole request."""

    def __init__(self, sock, read_timeout, deadline):
        self._sock, self._read_timeout, self._deadline = sock, read_timeout, deadline

    def recv(self, size):
        remaining = self._deadline - time.monotonic()
        if remaining <= 0:
            raise RequestTooSlow("request not complete in time")
        self._sock.settimeout(min(self._read_timeout, remaining))
        return self._sock.recv(size)

    def __getattr__(self, name):
        return getattr(self._sock, name)


class _CountedConn(gthread.TConn):
    """A connection that gives its place back to its address's count when closed."""

    def __init__(self, counts, address, *arguments):
        super().__init__(*arguments)
        self._counts, self._address = counts, address

    def close(self):
        if self._counts is not None:
            self._counts[self._address] -= 1
            if self._counts[self._address] <= 0:
                del self._counts[self._address]
            self._counts = None
        super().close()


class TimedThreadWorker(gthread.ThreadWorker):
    """gunicorn's threaded worker with a deadline per request and connections per address."""

    # Set by serve() in the master, inherited by the forked workers.
    client_timeout = 10.0
    request_timeout = 30.0
    max_client_connections = 8
    trusted = ()

    def init_process(self):
        logging.getLogger("gunicorn.error").addFilter(_quiet_time_outs)
        self._per_address = collections.Counter()
        super().init_process()

    def accept(self, server, listener):
        try:
            sock, client = listener.accept()
        except EnvironmentError as error:
            if error.errno not in (errno.EAGAIN, errno.ECONNABORTED,
                                   errno.EWOULDBLOCK):
                raise
            return
        address = client[0] if isinstance(client, tuple) else str(client)
        if self._over_limit(address):
            try:
                sock.setblocking(False)
                sock.send(BUSY_REPLY)
            except OSError:
                pass
            sock.close()
            self.log.info("refused a connection from %s: it holds %d already",
                          address, self.max_client_connections)
            return
        self._per_address[address] += 1
        conn = _CountedConn(self._per_address, address, self.cfg, sock, client, server)
        self.nr_conns += 1
        self.enqueue_req(conn)

    def _over_limit(self, address):
        if self._per_address[address] < self.max_client_connections:
            return False
        try:
            peer = ipaddress.ip_address(address)
        except ValueError:
            return True
        return not any(peer in network for network in self.trusted)

    def handle(self, conn):
        conn.sock.settimeout(self.client_timeout)  # the writes of the reply
        conn.parser.unreader.sock = _DeadlineSocket(
            conn.sock, self.client_timeout, time.monotonic() + self.request_timeout)
        return super().handle(conn)


def _quiet_time_outs(record):
    """One line instead of a trace for a connection closed because its client was too slow."""
    if record.exc_info and isinstance(record.exc_info[1], socket.timeout):
        slow = isinstance(record.exc_info[1], RequestTooSlow)
        record.msg = ("closed a connection whose request took too long" if slow
                      else "closed a connection silent for too long")
        record.args, record.exc_info = (), None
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


def listening_url(arbiter):
    host, port = arbiter.LISTENERS[0].sock.getsockname()[:2]
    return "http://%s/" % (("[%s]:%d" if ":" in host else "%s:%d") % (host, port))


def serve(application_for, options):
    """Runs until SIGTERM or SIGINT. `application_for(url)` makes the WSGI application once the
    socket is bound, before the workers start: `url` is where the service listens (the WSDL's
    address unless options.public_url says otherwise)."""
    TimedThreadWorker.client_timeout = options.client_timeout
    TimedThreadWorker.request_timeout = getattr(options, "request_timeout", 30)
    TimedThreadWorker.max_client_connections = getattr(options, "max_client_connections", 8)
    TimedThreadWorker.trusted = tuple(getattr(options, "trusted_networks", ()))
    host = "[%s]" % options.host if ":" in options.host else options.host
    made = {}

    def when_ready(arbiter):
        made["application"] = application_for(listening_url(arbiter))
        # The first line on stdout tells a caller (and the tests) where to find the service.
        print("listening on %s?wsdl" % listening_url(arbiter), flush=True)

    ScoreServer(lambda *arguments: made["application"](*arguments), {
        "bind": ["%s:%d" % (host, options.port)],
        "workers": options.workers,
        "threads": options.threads,
        "worker_class": "pingfen_score_service.score_server.TimedThreadWorker",
        "timeout": options.worker_timeout,     # a worker silent this long is replaced
        "graceful_timeout": 5,
        "keepalive": 5,
        "limit_request_line": 4094,
        "limit_request_fields": 50,
        "limit_request_field_size": 8190,
        # Forwarded headers count only from the configured proxies (service_app reads them).
        "forwarded_allow_ips": ",".join(str(n.network_address) for n in
                                        getattr(options, "trusted_networks", ())
                                        if n.num_addresses == 1) or "",
        "proc_name": "score-service",
        "loglevel": "debug" if options.verbose else "info",
        "errorlog": "-",
        "when_ready": when_ready,
    }).run()

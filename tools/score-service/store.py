"""The score service's database: cards, registrations, campaigns and counted uploads.

One set of SQL for both stores. SQLite (a file, the default) runs in WAL mode with one writer at a
time (BEGIN IMMEDIATE) and a busy time-out; PostgreSQL (a postgresql:// address) lets several service
processes and machines share one database, and serialises the uploads of one card by locking its
row. Every counted upload is one row written in one transaction; its uniqueness key (card, subject,
request time) makes a replayed or retried request find the reply it got the first time.
"""
import contextlib
import datetime
import hashlib
import hmac
import os
import sqlite3
import threading

SCHEMA = [
    """CREATE TABLE IF NOT EXISTS cards(
         card TEXT PRIMARY KEY,
         password_salt TEXT NOT NULL,
         password_hash TEXT NOT NULL,
         password_rounds INTEGER NOT NULL,
         id_number TEXT NOT NULL)""",
    # Subjects a card is registered for; subject 0 stands for every subject.
    """CREATE TABLE IF NOT EXISTS registrations(
         card TEXT NOT NULL, subject INTEGER NOT NULL, PRIMARY KEY(card, subject))""",
    """CREATE TABLE IF NOT EXISTS campaigns(
         campaign_id TEXT PRIMARY KEY, added_at TEXT NOT NULL)""",
    """CREATE TABLE IF NOT EXISTS uploads(
         campaign_id TEXT NOT NULL,
         card TEXT NOT NULL,
         subject INTEGER NOT NULL,
         exam_kind INTEGER NOT NULL,
         score INTEGER NOT NULL,
         request_time TEXT NOT NULL,
         received_at TEXT NOT NULL,
         reply TEXT NOT NULL,
         PRIMARY KEY(card, subject, request_time))""",
    """CREATE INDEX IF NOT EXISTS uploads_by_card
         ON uploads(campaign_id, card, subject, exam_kind, received_at)""",
]

DEFAULT_PASSWORD_ROUNDS = 200_000
EXPORT_COLUMNS = ("campaign_id", "card", "subject", "exam_kind", "score", "request_time",
                  "received_at", "reply")


class StoreError(RuntimeError):
    """A database the service cannot use (made by an older version, unreachable)."""


def password_hash(password, salt, rounds):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, rounds)


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc)


def open_store(location):
    """A PostgreSQL store for a postgresql:// (or postgres://) address, otherwise an SQLite file."""
    if location.startswith(("postgresql://", "postgres://")):
        return PostgresStore(location)
    return SqliteStore(location)


class Store:
    """The operations of the service on a database; subclasses bring the connection."""

    def __init__(self):
        self._local = threading.local()
        self._create_schema()

    # --- connection handling (per thread, and per process: never used across a fork) ---

    def _connection(self):
        local = self._local
        if (getattr(local, "pid", None) != os.getpid() or local.connection is None
                or self._closed(local.connection)):
            local.connection = self._connect()
            local.pid = os.getpid()
        return local.connection

    def close(self):
        connection = getattr(self._local, "connection", None)
        if connection is not None and getattr(self._local, "pid", None) == os.getpid():
            connection.close()
        self._local.connection = None

    @contextlib.contextmanager
    def _transaction(self, write=False):
        connection = self._connection()
        db = _Cursor(connection.cursor(), self.placeholder, self.batches)
        try:
            self._begin(db, write)
            yield db
            self._commit(db, write)
        except BaseException:
            try:
                self._abort(connection, db, write)
            except Exception:  # a broken connection is opened afresh next time
                self._local.connection = None
            raise

    # --- cards, registrations, campaigns ---

    def add_card(self, card, password, id_number, subjects, rounds=DEFAULT_PASSWORD_ROUNDS):
        self.add_cards([(card, password, id_number, subjects)], rounds)

    def add_cards(self, cards, rounds=DEFAULT_PASSWORD_ROUNDS):
        """Adds or replaces (card, password, id_number, subjects) cards in one transaction;
        no subjects registers a card for every subject."""
        hashed = []
        for card, password, id_number, subjects in cards:
            salt = os.urandom(16)
            hashed.append((card, salt.hex(), password_hash(password, salt, rounds).hex(), rounds,
                           id_number, subjects or [0]))
        with self._transaction(write=True) as db:
            for card, salt, digest, rounds, id_number, subjects in hashed:
                db.execute("INSERT INTO cards VALUES (?, ?, ?, ?, ?) ON CONFLICT(card) DO UPDATE "
                           "SET password_salt = excluded.password_salt, password_hash = "
                           "excluded.password_hash, password_rounds = excluded.password_rounds, "
                           "id_number = excluded.id_number",
                           (card, salt, digest, rounds, id_number))
                db.execute("DELETE FROM registrations WHERE card = ?", (card,))
                for subject in subjects:
                    db.execute("INSERT INTO registrations VALUES (?, ?)", (card, subject))

    def add_campaign(self, campaign_id):
        with self._transaction(write=True) as db:
            db.execute("INSERT INTO campaigns VALUES (?, ?) ON CONFLICT(campaign_id) DO NOTHING",
                       (campaign_id, utc_now().isoformat()))

    def campaign_open(self, campaign_id):
        with self._transaction() as db:
            return db.one("SELECT 1 FROM campaigns WHERE campaign_id = ?", (campaign_id,)) is not None

    def latest_campaign(self):
        with self._transaction() as db:
            row = db.one("SELECT campaign_id FROM campaigns ORDER BY added_at DESC, campaign_id "
                         "LIMIT 1", ())
        return row[0] if row else ""

    def check_login(self, card, password, id_number):
        return self.login(card, password, id_number, 0) is not None

    def login(self, card, password, id_number, subject):
        """None for an unknown card or a wrong password or identity number, otherwise whether
        the card is registered for `subject` (one query for both)."""
        with self._transaction() as db:
            row = db.one("SELECT password_salt, password_hash, password_rounds, id_number, "
                         "EXISTS(SELECT 1 FROM registrations r WHERE r.card = c.card "
                         "AND r.subject IN (0, ?)) FROM cards c WHERE card = ?", (subject, card))
        if row is None:
            return None
        salt, stored, rounds, stored_id, registered = row
        if not (hmac.compare_digest(password_hash(password, bytes.fromhex(salt), rounds).hex(),
                                    stored)
                and hmac.compare_digest(id_number.encode("utf-8"), stored_id.encode("utf-8"))):
            return None
        return bool(registered)

    # --- uploads ---

    def count_upload(self, upload, min_interval, reply_for_count):
        """Counts one upload unless it was counted before or comes too soon after the last one.

        `upload` has campaign_id, card, subject, exam_kind, score and request_time;
        `reply_for_count(n)` is the reply for the n-th counted upload. Returns the stored reply of
        an upload counted before (same card, subject and request time), None when the last counted
        upload of this card, subject and kind is less than `min_interval` seconds old, otherwise
        the reply of the newly counted upload.
        """
        with self._transaction(write=True) as db:
            self._lock_card(db, upload.card)
            key = (upload.campaign_id, upload.card, upload.subject, upload.exam_kind)
            earlier, count, last = db.one(
                "SELECT (SELECT reply FROM uploads WHERE card = ? AND subject = ? AND "
                "request_time = ?), count(*), max(received_at) FROM uploads WHERE "
                "campaign_id = ? AND card = ? AND subject = ? AND exam_kind = ?",
                (upload.card, upload.subject, upload.request_time) + key)
            if earlier is not None:
                return earlier
            now = utc_now()
            if last and (now - datetime.datetime.fromisoformat(last)).total_seconds() < min_interval:
                return None
            reply = reply_for_count(count + 1)
            db.defer("INSERT INTO uploads VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     key + (upload.score, upload.request_time, now.isoformat(), reply))
            return reply

    def uploads_of(self, campaign_id):
        """The counted uploads of a campaign, oldest first, as tuples of EXPORT_COLUMNS."""
        with self._transaction() as db:
            return db.all("SELECT %s FROM uploads WHERE campaign_id = ? "
                          "ORDER BY received_at, card, subject" % ", ".join(EXPORT_COLUMNS),
                          (campaign_id,))

    def status(self):
        """(campaign, subject, counted uploads, cards) for every campaign and subject."""
        with self._transaction() as db:
            return db.all("SELECT campaign_id, subject, count(*), count(DISTINCT card) FROM uploads "
                          "GROUP BY campaign_id, subject ORDER BY campaign_id, subject", ())


class _Cursor:
    """A cursor that takes '?' placeholders whatever the driver's style, and that sends deferred
    statements together with the next one where the driver allows several in one round trip."""

    def __init__(self, cursor, placeholder, batches):
        self._cursor = cursor
        self._placeholder = placeholder
        self._batches = batches
        self._queued, self._queued_parameters = [], ()

    def defer(self, sql, parameters):
        if not self._batches:
            self.execute(sql, parameters)
            return
        self._queued.append(sql)
        self._queued_parameters += tuple(parameters)

    def execute(self, sql, parameters):
        statements, parameters = self._queued + [sql], self._queued_parameters + tuple(parameters)
        self._queued, self._queued_parameters = [], ()
        sql = "; ".join(statements)
        if self._placeholder != "?":
            sql = sql.replace("?", self._placeholder)
        self._cursor.execute(sql, parameters)
        return self._cursor

    def flush(self):
        if self._queued:
            # The queued parameters, in order, already include the last statement's.
            self.execute(self._queued.pop(), ())

    def discard(self):
        self._queued, self._queued_parameters = [], ()

    def one(self, sql, parameters):
        return self.execute(sql, parameters).fetchone()

    def all(self, sql, parameters):
        return [tuple(row) for row in self.execute(sql, parameters).fetchall()]


class SqliteStore(Store):
    placeholder = "?"
    batches = False
    BUSY_TIMEOUT_SECONDS = 30

    def __init__(self, path):
        self.path = path
        # Password hashes and identity numbers: the file is the owner's alone (SQLite gives its
        # -wal and -shm files the same mode). An existing file is left untouched: closing a
        # descriptor of a database this process has open would drop SQLite's locks on it.
        try:
            os.close(os.open(path, os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600))
        except FileExistsError:
            pass
        super().__init__()

    def _connect(self):
        # Autocommit mode: transactions are begun explicitly in _begin.
        connection = sqlite3.connect(self.path, timeout=self.BUSY_TIMEOUT_SECONDS,
                                     isolation_level=None, check_same_thread=False)
        connection.execute("PRAGMA busy_timeout = %d" % (self.BUSY_TIMEOUT_SECONDS * 1000))
        return connection

    def _begin(self, db, write):
        # IMMEDIATE takes the one write lock at once, so two writers never both read first.
        # A read is one statement: autocommit gives it a consistent view of its own.
        if write:
            db.execute("BEGIN IMMEDIATE", ())

    def _closed(self, connection):
        return False

    def _commit(self, db, write):
        if write:
            db.execute("COMMIT", ())

    def _abort(self, connection, db, write):
        if connection.in_transaction:
            db.execute("ROLLBACK", ())

    def _lock_card(self, db, card):
        pass  # BEGIN IMMEDIATE already admits one writer at a time

    def _create_schema(self):
        connection = self._connect()
        try:
            connection.execute("PRAGMA journal_mode = WAL")
            columns = [row[1] for row in connection.execute("PRAGMA table_info(uploads)")]
            if columns and "request_time" not in columns:
                raise StoreError("%s was made by an older score service (uploads without request "
                                 "times); start with a new database file" % self.path)
            connection.execute("BEGIN IMMEDIATE")
            for statement in SCHEMA:
                connection.execute(statement)
            connection.execute("COMMIT")
        finally:
            connection.close()


class PostgresStore(Store):
    placeholder = "%s"
    batches = True
    SCHEMA_LOCK = 0x70696E67  # one advisory lock id: machines starting together create it once

    def __init__(self, url):
        import psycopg2  # only an organiser who uses PostgreSQL needs python3-psycopg2
        self._driver = psycopg2
        self.url = url
        super().__init__()

    def _connect(self):
        try:
            connection = self._driver.connect(self.url, connect_timeout=10)
        except self._driver.OperationalError as error:
            raise StoreError("cannot reach the PostgreSQL database: %s" % error) from error
        # Reads go alone (no BEGIN and COMMIT round trips); writes begin explicitly.
        connection.autocommit = True
        return connection

    def _closed(self, connection):
        return connection.closed != 0

    def _begin(self, db, write):
        if write:
            db.defer("BEGIN", ())  # goes with the transaction's first statement

    def _commit(self, db, write):
        if write:
            db.defer("COMMIT", ())  # goes with the transaction's last statement
            db.flush()

    def _abort(self, connection, db, write):
        db.discard()
        if write:
            db.execute("ROLLBACK", ())  # outside a transaction only a notice

    def _lock_card(self, db, card):
        # Uploads of one card wait for each other; different cards go on side by side.
        db.defer("SELECT 1 FROM cards WHERE card = ? FOR UPDATE", (card,))

    def _create_schema(self):
        connection = self._connect()
        try:
            with connection, connection.cursor() as cursor:
                cursor.execute("SELECT pg_advisory_xact_lock(%s)", (self.SCHEMA_LOCK,))
                cursor.execute("SELECT column_name FROM information_schema.columns "
                               "WHERE table_name = 'uploads' AND table_schema = current_schema()")
                columns = [row[0] for row in cursor.fetchall()]
                if columns and "request_time" not in columns:
                    raise StoreError("the uploads table was made by an older score service")
                for statement in SCHEMA:
                    cursor.execute(statement)
        finally:
            connection.close()

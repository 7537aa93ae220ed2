"""The score service's database: cards, campaigns, counted and refused uploads.

One set of SQL for both stores. SQLite (a file, the default) runs in WAL mode with one writer at a
time (BEGIN IMMEDIATE) and a busy time-out; PostgreSQL (a postgresql:// address) lets several service
processes and machines share one database, and serialises the uploads of one card by locking its
row. Every counted upload is one row written in one transaction.

Which uploads are "the same request": the Time text has no leading zeros, so one text stands for
several seconds (00:01:11 and 00:11:01 both read "…0111"); the closest two readings of one text are
590 s apart. A request is sent again either verbatim (the same enciphered values: the client never
draws the same random nonces twice) or enciphered afresh with the same card, subject, exam kind,
score and Time text within REPLAY_WINDOW_SECONDS of the first. Anything else is a new upload.
"""
import collections
import contextlib
import datetime
import fcntl
import hashlib
import hmac
import os
import sqlite3
import threading

SCHEMA_VERSION = 2
SCHEMA = [
    """CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)""",
    # credential_hash: PBKDF2 of password + NUL + identity number (scheme 2); cards of version 1
    # (scheme 1) hash the password alone and keep id_number, until their next login.
    """CREATE TABLE IF NOT EXISTS cards(
         card TEXT PRIMARY KEY,
         password_salt TEXT NOT NULL,
         password_hash TEXT NOT NULL,
         password_rounds INTEGER NOT NULL,
         id_number TEXT NOT NULL DEFAULT '',
         scheme INTEGER NOT NULL DEFAULT 1,
         centre TEXT NOT NULL DEFAULT '',
         imported_at TEXT NOT NULL DEFAULT '',
         revoked_at TEXT)""",
    # Subjects a card is registered for; subject 0 stands for every subject.
    """CREATE TABLE IF NOT EXISTS registrations(
         card TEXT NOT NULL, subject INTEGER NOT NULL, PRIMARY KEY(card, subject))""",
    """CREATE TABLE IF NOT EXISTS campaigns(
         campaign_id TEXT PRIMARY KEY, added_at TEXT NOT NULL, closed_at TEXT)""",
    """CREATE TABLE IF NOT EXISTS uploads(
         campaign_id TEXT NOT NULL,
         card TEXT NOT NULL,
         subject INTEGER NOT NULL,
         exam_kind INTEGER NOT NULL,
         score INTEGER NOT NULL,
         request_time TEXT NOT NULL,
         received_at TEXT NOT NULL,
         reply TEXT NOT NULL,
         request_digest TEXT NOT NULL DEFAULT '',
         client_address TEXT NOT NULL DEFAULT '',
         UNIQUE(card, subject, exam_kind, request_time, request_digest))""",
    """CREATE INDEX IF NOT EXISTS uploads_by_card ON uploads(card, subject, exam_kind)""",
    """CREATE INDEX IF NOT EXISTS uploads_by_campaign ON uploads(campaign_id, received_at)""",
    """CREATE TABLE IF NOT EXISTS refusals(
         refused_at TEXT NOT NULL,
         campaign_id TEXT NOT NULL,
         card TEXT NOT NULL,
         subject INTEGER,
         exam_kind INTEGER,
         request_time TEXT NOT NULL,
         reason TEXT NOT NULL,
         client_address TEXT NOT NULL)""",
    """CREATE INDEX IF NOT EXISTS refusals_by_time ON refusals(refused_at)""",
]

DEFAULT_PASSWORD_ROUNDS = 200_000
REPLAY_WINDOW_SECONDS = 300
EXPORT_COLUMNS = ("campaign_id", "card", "subject", "exam_kind", "score", "request_time",
                  "received_at", "reply")
REFUSAL_COLUMNS = ("refused_at", "campaign_id", "card", "subject", "exam_kind", "request_time",
                   "reason", "client_address")


class StoreError(RuntimeError):
    """A database the service cannot use (made by a newer version, unreachable)."""


def credential_hash(password, id_number, salt, rounds):
    return hashlib.pbkdf2_hmac("sha256", ("%s\0%s" % (password, id_number)).encode("utf-8"), salt,
                               rounds)


def password_hash(password, salt, rounds):
    """The scheme 1 hash (cards stored by the first version)."""
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, rounds)


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc)


def open_store(location):
    """A PostgreSQL store for a postgresql:// (or postgres://) address, otherwise an SQLite file."""
    if location.startswith(("postgresql://", "postgres://")):
        return PostgresStore(location)
    return SqliteStore(location)


Refusal = collections.namedtuple("Refusal", "word reason")
Outcome = collections.namedtuple("Outcome", "kind reply campaign_id score reason")


class Login:
    """The verdict on one card's credentials: `known` (card, password and identity number right),
    `revoked`, `registered` (for the subject asked) and the card's exam centre."""
    __slots__ = ("known", "revoked", "registered", "centre")

    def __init__(self, known, revoked=False, registered=False, centre=""):
        self.known, self.revoked, self.registered, self.centre = known, revoked, registered, centre


class Store:
    """The operations of the service on a database; subclasses bring the connection."""

    def __init__(self):
        self._local = threading.local()
        # Credentials verified by this process, as a keyed digest: a card that uploads again is
        # checked without a second PBKDF2 (its stored hash is part of the entry, so an import or
        # a revocation takes effect at once).
        self._verified = {}
        self._verified_key = os.urandom(32)
        self.clock = utc_now  # tests put a clock of their own here
        self._create_schema()

    # --- connection handling (per thread, and per process: never used across a fork) ---

    def _connection(self):
        """(connection, reused): a new one when this thread has none or its own was closed."""
        local = self._local
        if (getattr(local, "pid", None) != os.getpid() or local.connection is None
                or self._closed(local.connection)):
            local.connection = self._connect()
            local.pid = os.getpid()
            return local.connection, False
        return local.connection, True

    def close(self):
        connection = getattr(self._local, "connection", None)
        if connection is not None and getattr(self._local, "pid", None) == os.getpid():
            connection.close()
        self._local.connection = None

    def _run(self, work, write=False):
        """work(cursor) in one transaction. A pooled connection found dead (a database restart)
        is replaced and the work done once more: every write here may safely run twice."""
        for attempt in (1, 2):
            connection, reused = self._connection()
            try:
                with self._writer_turn(write):
                    return self._attempt(connection, work, write)
            except self.connection_errors:
                if not (reused and attempt == 1 and self._dead(connection)):
                    raise
                self._local.connection = None

    def _writer_turn(self, write):
        return contextlib.nullcontext()

    def _attempt(self, connection, work, write):
        db = _Cursor(connection.cursor(), self.placeholder, self.batches)
        try:
            self._begin(db, write)
            result = work(db)
            self._commit(db, write)
            return result
        except BaseException:
            try:
                self._abort(connection, db, write)
            except Exception:  # a broken connection is opened afresh next time
                self._local.connection = None
            raise

    # --- cards ---

    def add_cards(self, cards, rounds=DEFAULT_PASSWORD_ROUNDS):
        """Adds or replaces (card, password, id_number, subjects[, centre]) cards in one
        transaction, hashed here once; no subjects registers a card for every subject. An
        imported card is no longer revoked."""
        hashed, now = [], utc_now().isoformat()
        for card, password, id_number, subjects, *centre in cards:
            salt = os.urandom(16)
            hashed.append((card, salt.hex(), credential_hash(password, id_number, salt, rounds).hex(),
                           rounds, centre[0] if centre else "", subjects or [0]))

        def work(db):
            for card, salt, digest, rounds, centre, subjects in hashed:
                db.execute("INSERT INTO cards(card, password_salt, password_hash, password_rounds, "
                           "id_number, scheme, centre, imported_at, revoked_at) "
                           "VALUES (?, ?, ?, ?, '', 2, ?, ?, NULL) ON CONFLICT(card) DO UPDATE "
                           "SET password_salt = excluded.password_salt, password_hash = "
                           "excluded.password_hash, password_rounds = excluded.password_rounds, "
                           "id_number = '', scheme = 2, centre = excluded.centre, "
                           "imported_at = excluded.imported_at, revoked_at = NULL",
                           (card, salt, digest, rounds, centre, now))
                db.execute("DELETE FROM registrations WHERE card = ?", (card,))
                for subject in subjects:
                    db.execute("INSERT INTO registrations VALUES (?, ?)", (card, subject))
        self._run(work, write=True)

    def revoke_card(self, card):
        """True when the card was known; it logs in no more."""
        return self._run(lambda db: db.execute(
            "UPDATE cards SET revoked_at = ? WHERE card = ? AND revoked_at IS NULL",
            (utc_now().isoformat(), card)).rowcount > 0 or self._card_known(db, card), write=True)

    def _card_known(self, db, card):
        return db.one("SELECT 1 FROM cards WHERE card = ?", (card,)) is not None

    def cards(self):
        """(card, centre, subjects text, imported_at, revoked_at) of every card."""
        rows = self._run(lambda db: db.all(
            "SELECT c.card, c.centre, r.subject, c.imported_at, c.revoked_at FROM cards c "
            "LEFT JOIN registrations r ON r.card = c.card ORDER BY c.card, r.subject", ()))
        listed = {}
        for card, centre, subject, imported, revoked in rows:
            entry = listed.setdefault(card, [card, centre, [], imported, revoked or ""])
            if subject is not None:
                entry[2].append("*" if subject == 0 else str(subject))
        return [(card, centre, ",".join(subjects), imported, revoked)
                for card, centre, subjects, imported, revoked in listed.values()]

    def check_login(self, card, password, id_number):
        return self.login(card, password, id_number, 0).known

    CARD_COLUMNS = ("password_salt, password_hash, password_rounds, id_number, scheme, centre, "
                    "revoked_at, EXISTS(SELECT 1 FROM registrations r WHERE r.card = c.card "
                    "AND r.subject IN (0, ?))")

    def login(self, card, password, id_number, subject):
        """The Login of a card for `subject` (one query)."""
        row = self._run(lambda db: db.one(
            "SELECT %s FROM cards c WHERE card = ?" % self.CARD_COLUMNS, (subject, card)))
        return self._verify(row, card, password, id_number, None)

    def _verify(self, row, card, password, id_number, db):
        """The Login for a row of CARD_COLUMNS (None: no such card). A card of the first version
        rightly logged in is stored the new way, in `db`'s transaction or in one of its own."""
        if row is None:
            return Login(False)
        salt, stored, rounds, stored_id, scheme, centre, revoked, registered = row
        presented = hmac.new(self._verified_key, ("%s\0%s\0%s" % (card, password, id_number))
                             .encode("utf-8"), "sha256").digest()
        cached = self._verified.get(card)
        if cached is not None and cached[0] == stored and hmac.compare_digest(cached[1], presented):
            known = True
        elif scheme == 2:
            known = hmac.compare_digest(
                credential_hash(password, id_number, bytes.fromhex(salt), rounds).hex(), stored)
        else:
            known = (hmac.compare_digest(password_hash(password, bytes.fromhex(salt), rounds).hex(),
                                         stored)
                     and hmac.compare_digest(id_number.encode("utf-8"), stored_id.encode("utf-8")))
            if known:
                stored = self._upgrade_card(card, password, id_number, rounds, db)
        if known:
            if len(self._verified) > 200_000:
                self._verified.clear()
            self._verified[card] = (stored, presented)
        return Login(known, revoked is not None, bool(registered), centre)

    def _upgrade_card(self, card, password, id_number, rounds, db):
        """A card of the first version, rightly logged in: its identity number leaves the clear."""
        salt = os.urandom(16)
        digest = credential_hash(password, id_number, salt, rounds).hex()
        update = ("UPDATE cards SET password_salt = ?, password_hash = ?, id_number = '', "
                  "scheme = 2 WHERE card = ? AND scheme = 1", (salt.hex(), digest, card))
        if db is not None:
            db.defer(*update)
        else:
            self._run(lambda db: db.execute(*update), write=True)
        return digest

    # --- campaigns ---

    def add_campaign(self, campaign_id):
        """True when the campaign is new; a closed campaign stays closed."""
        return self._run(lambda db: db.execute(
            "INSERT INTO campaigns VALUES (?, ?, NULL) ON CONFLICT(campaign_id) DO NOTHING",
            (campaign_id, utc_now().isoformat())).rowcount > 0, write=True)

    def close_campaign(self, campaign_id):
        """True when the campaign was known (closed now or before)."""
        def work(db):
            db.execute("UPDATE campaigns SET closed_at = ? WHERE campaign_id = ? AND closed_at "
                       "IS NULL", (utc_now().isoformat(), campaign_id))
            return db.one("SELECT 1 FROM campaigns WHERE campaign_id = ?", (campaign_id,))
        return self._run(work, write=True) is not None

    def campaigns(self):
        """(campaign_id, added_at, closed_at or "") of every campaign, oldest first."""
        return [(c, a, z or "") for c, a, z in self._run(lambda db: db.all(
            "SELECT campaign_id, added_at, closed_at FROM campaigns ORDER BY added_at, "
            "campaign_id", ()))]

    def campaign_open(self, campaign_id):
        return self._run(lambda db: db.one(
            "SELECT 1 FROM campaigns WHERE campaign_id = ? AND closed_at IS NULL",
            (campaign_id,))) is not None

    def latest_campaign(self):
        row = self._run(lambda db: db.one(
            "SELECT campaign_id FROM campaigns WHERE closed_at IS NULL ORDER BY added_at DESC, "
            "campaign_id DESC LIMIT 1", ()))
        return row[0] if row else ""

    # --- uploads ---

    def count_upload(self, upload, credentials, judge, min_interval, reply_for_count):
        """Judges one upload and counts it unless it is refused, a request counted before, or too
        soon after the last one: one transaction, two round trips on PostgreSQL.

        `upload` has campaign_id (None: the newest open campaign), card, subject, exam_kind,
        request_time, request_digest and client_address; `credentials` is (password,
        id_number). `judge(login)` gets the card's Login and returns the score, or a Refusal
        of (reply word, reason). `reply_for_count(n)` is the reply for the n-th counted upload.
        Returns an Outcome: "refused" (the refusal is kept), "again" with the reply of the same
        request counted before, "closed" when the campaign is closed or there is none,
        "too-soon" when the last counted upload of this card, subject and kind is less than
        `min_interval` seconds old, otherwise "counted".
        """
        def work(db):
            now = self.clock()
            self._lock_upload_key(db, upload)
            # The card, the current campaign and this card's uploads of the subject and kind, in
            # one query (a row even when there are none of them).
            found = db.all(
                "SELECT k.*, c.campaign_id, c.closed_at, u.campaign_id, u.score, u.request_time, "
                "u.received_at, u.reply, u.request_digest FROM (SELECT 1 AS one) AS o "
                "LEFT JOIN (SELECT %s FROM cards c WHERE card = ?) AS k ON 1 = 1 "
                "LEFT JOIN (SELECT campaign_id, closed_at FROM campaigns WHERE campaign_id = ? OR "
                "(? IS NULL AND closed_at IS NULL) ORDER BY added_at DESC, campaign_id DESC "
                "LIMIT 1) AS c ON 1 = 1 LEFT JOIN uploads u ON u.card = ? AND u.subject = ? AND "
                "u.exam_kind = ?" % self.CARD_COLUMNS,
                (upload.subject or 0, upload.card, upload.campaign_id, upload.campaign_id,
                 upload.card, upload.subject, upload.exam_kind))
            card_row = found[0][:8] if found[0][0] is not None else None
            campaign = found[0][8:10] if found[0][8] is not None else None
            rows = [row[10:] for row in found if row[10] is not None]
            verdict = judge(self._verify(card_row, upload.card, *credentials, db))
            if isinstance(verdict, Refusal):
                self._keep_refusal(db, now, upload, campaign, verdict.word)
                return Outcome("refused", verdict.word, campaign and campaign[0], None,
                               verdict.reason)
            score = verdict
            for campaign_id, earlier_score, request_time, received_at, reply, digest in rows:
                if request_time != upload.request_time or earlier_score != score:
                    continue
                age = abs((now - datetime.datetime.fromisoformat(received_at)).total_seconds())
                if digest == upload.request_digest or age < REPLAY_WINDOW_SECONDS:
                    return Outcome("again", reply, campaign_id, score, None)
            if campaign is None or campaign[1] is not None:
                return Outcome("closed", None, campaign[0] if campaign else "", score, None)
            campaign_id = campaign[0]
            mine = [row[3] for row in rows if row[0] == campaign_id]
            last = max(mine) if mine else None
            if last and (now - datetime.datetime.fromisoformat(last)).total_seconds() < min_interval:
                return Outcome("too-soon", None, campaign_id, score, None)
            reply = reply_for_count(len(mine) + 1)
            db.defer("INSERT INTO uploads VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     (campaign_id, upload.card, upload.subject, upload.exam_kind, score,
                      upload.request_time, now.isoformat(), reply, upload.request_digest,
                      upload.client_address))
            return Outcome("counted", reply, campaign_id, score, None)
        return self._run(work, write=True)

    def _keep_refusal(self, db, now, upload, campaign, reason):
        db.defer("INSERT INTO refusals VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 (now.isoformat(), (campaign[0] if campaign else upload.campaign_id) or "",
                  upload.card, upload.subject, upload.exam_kind, upload.request_time,
                  reason.split(":")[0], upload.client_address))

    def add_refusal(self, refusal):
        """Keeps one refused upload: refusal has the fields of REFUSAL_COLUMNS but refused_at."""
        self._run(lambda db: db.defer(
            "INSERT INTO refusals VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            (self.clock().isoformat(), refusal.campaign_id or "", refusal.card, refusal.subject,
             refusal.exam_kind, refusal.request_time, refusal.reason, refusal.client_address)),
            write=True)

    def uploads_of(self, campaign_id):
        """The counted uploads of a campaign, oldest first, as tuples of EXPORT_COLUMNS."""
        return self._run(lambda db: db.all(
            "SELECT %s FROM uploads WHERE campaign_id = ? ORDER BY received_at, card, subject"
            % ", ".join(EXPORT_COLUMNS), (campaign_id,)))

    def refusals_of(self, campaign_id):
        """The refused uploads of a campaign, oldest first, as tuples of REFUSAL_COLUMNS."""
        return self._run(lambda db: db.all(
            "SELECT %s FROM refusals WHERE campaign_id = ? ORDER BY refused_at"
            % ", ".join(REFUSAL_COLUMNS), (campaign_id,)))

    def dashboard(self):
        """The figures of the status page, as a dict of lists of tuples."""
        def work(db):
            return {
                "subjects": db.all(
                    "SELECT campaign_id, subject, count(*), count(DISTINCT card) FROM uploads "
                    "GROUP BY campaign_id, subject ORDER BY campaign_id, subject", ()),
                "centres": db.all(
                    "SELECT u.campaign_id, COALESCE(c.centre, ''), count(*), "
                    "count(DISTINCT u.card) FROM uploads u LEFT JOIN cards c ON c.card = u.card "
                    "GROUP BY u.campaign_id, COALESCE(c.centre, '') ORDER BY 1, 2", ()),
                "hours": db.all(
                    "SELECT campaign_id, substr(received_at, 1, 13), count(*) FROM uploads "
                    "GROUP BY campaign_id, substr(received_at, 1, 13) ORDER BY 1, 2", ()),
                "refusals": db.all(
                    "SELECT campaign_id, reason, count(*) FROM refusals GROUP BY campaign_id, "
                    "reason ORDER BY 1, 3 DESC, 2", ()),
                "campaigns": db.all(
                    "SELECT campaign_id, added_at, COALESCE(closed_at, '') FROM campaigns "
                    "ORDER BY added_at, campaign_id", ()),
            }
        return self._run(work)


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


# Version 1 kept uploads under the key (card, subject, request_time): a later upload whose Time
# text equalled an earlier one's was taken for it. Version 2 moves them to the new table.
MIGRATE_UPLOADS = [
    "ALTER TABLE uploads RENAME TO uploads_v1",
    SCHEMA[4],
    "INSERT INTO uploads(campaign_id, card, subject, exam_kind, score, request_time, received_at, "
    "reply) SELECT campaign_id, card, subject, exam_kind, score, request_time, received_at, reply "
    "FROM uploads_v1",
    "DROP TABLE uploads_v1",
]
MIGRATE_COLUMNS = [
    ("cards", "scheme", "INTEGER NOT NULL DEFAULT 1"),
    ("cards", "centre", "TEXT NOT NULL DEFAULT ''"),
    ("cards", "imported_at", "TEXT NOT NULL DEFAULT ''"),
    ("cards", "revoked_at", "TEXT"),
    ("campaigns", "closed_at", "TEXT"),
]


def _schema_steps(version, columns_of):
    """The statements that bring a database of `version` (0: none, or version 1 without a
    version table) to SCHEMA_VERSION; columns_of(table) lists a table's columns."""
    if version > SCHEMA_VERSION:
        raise StoreError("the database was made by a newer score service (schema %d)" % version)
    upload_columns = columns_of("uploads")
    if upload_columns and "request_time" not in upload_columns:
        raise StoreError("the database was made by an older score service (uploads without "
                         "request times); start with a new database")
    steps = []
    if upload_columns and "request_digest" not in upload_columns:
        steps += ["DROP INDEX IF EXISTS uploads_by_card"] + MIGRATE_UPLOADS
    for table, column, kind in MIGRATE_COLUMNS:
        existing = columns_of(table)
        if existing and column not in existing:
            steps.append("ALTER TABLE %s ADD COLUMN %s %s" % (table, column, kind))
    steps += SCHEMA
    steps += ["DELETE FROM schema_version", "INSERT INTO schema_version VALUES (%d)"
              % SCHEMA_VERSION]
    return steps


class _FileTurn:
    """flock(LOCK_EX) for the duration of a with block (nothing without a descriptor)."""

    def __init__(self, fd):
        self.fd = fd

    def __enter__(self):
        if self.fd is not None:
            fcntl.flock(self.fd, fcntl.LOCK_EX)

    def __exit__(self, *exception):
        if self.fd is not None:
            fcntl.flock(self.fd, fcntl.LOCK_UN)


class SqliteStore(Store):
    verify_outside_transaction = True
    placeholder = "?"
    batches = False
    connection_errors = ()
    BUSY_TIMEOUT_SECONDS = 30

    def __init__(self, path):
        self.path = path
        # Password hashes: the file is the owner's alone (SQLite gives its -wal and -shm files the
        # same mode). An existing file is left untouched: closing a descriptor of a database this
        # process has open would drop SQLite's locks on it.
        try:
            os.close(os.open(path, os.O_RDWR | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW, 0o600))
        except FileExistsError:
            pass
        except OSError as error:
            raise StoreError("cannot open %s: %s" % (path, error.strerror)) from error
        super().__init__()

    def _connect(self):
        # Autocommit mode: transactions are begun explicitly in _begin.
        connection = sqlite3.connect(self.path, timeout=self.BUSY_TIMEOUT_SECONDS,
                                     isolation_level=None, check_same_thread=False)
        connection.execute("PRAGMA busy_timeout = %d" % (self.BUSY_TIMEOUT_SECONDS * 1000))
        return connection

    def _writer_turn(self, write):
        """The service's writers take turns on a file lock before BEGIN IMMEDIATE: a waiter is
        woken the moment the lock is free, where SQLite's busy handler sleeps up to 100 ms between
        tries (the tail of the latency under load). SQLite's own locking stays what makes it
        correct; without the lock file (a read-only folder) writers only wait longer."""
        if not write:
            return contextlib.nullcontext()
        local = self._local
        if getattr(local, "lock_pid", None) != os.getpid():
            local.lock_pid = os.getpid()
            try:
                local.lock_fd = os.open(self.path + "-writers", os.O_RDWR | os.O_CREAT |
                                        os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
            except OSError:
                local.lock_fd = None
        return _FileTurn(local.lock_fd)

    def _begin(self, db, write):
        # IMMEDIATE takes the one write lock at once, so two writers never both read first.
        # A read is one statement: autocommit gives it a consistent view of its own.
        if write:
            db.execute("BEGIN IMMEDIATE", ())

    def _closed(self, connection):
        return False

    def _dead(self, connection):
        return False

    def _commit(self, db, write):
        if write:
            db.execute("COMMIT", ())

    def _abort(self, connection, db, write):
        if connection.in_transaction:
            db.execute("ROLLBACK", ())

    def _lock_upload_key(self, db, upload):
        pass  # BEGIN IMMEDIATE already admits one writer at a time

    def _create_schema(self):
        try:
            connection = self._connect()
            connection.execute("PRAGMA journal_mode = WAL")
        except sqlite3.Error as error:
            raise StoreError("cannot open %s: %s" % (self.path, error)) from error
        try:
            connection.execute("BEGIN IMMEDIATE")
            tables = {row[0] for row in connection.execute(
                "SELECT name FROM sqlite_master WHERE type = 'table'")}
            version = (connection.execute("SELECT max(version) FROM schema_version").fetchone()[0]
                       if "schema_version" in tables else 0) or 0

            def columns_of(table):
                return [row[1] for row in connection.execute("PRAGMA table_info(%s)" % table)]
            for statement in _schema_steps(version, columns_of):
                connection.execute(statement)
            connection.execute("COMMIT")
        except sqlite3.Error as error:
            raise StoreError("cannot use %s: %s" % (self.path, error)) from error
        finally:
            connection.close()


class PostgresStore(Store):
    verify_outside_transaction = False
    placeholder = "%s"
    batches = True
    SCHEMA_LOCK = 0x70696E67  # one advisory lock id: machines starting together create it once
    UPLOAD_LOCKS = 0x70667363  # the advisory lock space of the upload keys' locks

    def __init__(self, url):
        import psycopg2  # only an organiser who uses PostgreSQL needs python3-psycopg2
        self._driver = psycopg2
        self.connection_errors = psycopg2.Error  # a closed connection is checked as well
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

    def _dead(self, connection):
        """Whether a connection that failed is gone (psycopg2 may still call it open)."""
        if connection.closed:
            return True
        try:
            with connection.cursor() as cursor:
                cursor.execute("SELECT 1")
            return False
        except self._driver.Error:
            return True

    def _begin(self, db, write):
        if write:
            db.defer("BEGIN", ())  # goes with the transaction's first statement

    def _commit(self, db, write):
        if write:
            db.defer("COMMIT", ())  # goes with the transaction's last statement
            db.flush()

    def _abort(self, connection, db, write):
        db.discard()
        if write and not connection.closed:
            db.execute("ROLLBACK", ())  # outside a transaction only a notice

    def _lock_upload_key(self, db, upload):
        # Uploads of one card, subject and exam kind (what is counted together) wait for each
        # other; the others go on side by side. An advisory lock lives in memory: locking the
        # card's row would write it (and its WAL).
        db.defer("SELECT pg_advisory_xact_lock(?, hashtext(?))",
                 (self.UPLOAD_LOCKS, "%d/%d/%s" % (upload.subject, upload.exam_kind, upload.card)))

    def _create_schema(self):
        connection = self._connect()
        try:
            with connection, connection.cursor() as cursor:
                cursor.execute("SELECT pg_advisory_xact_lock(%s)", (self.SCHEMA_LOCK,))

                def columns_of(table):
                    cursor.execute("SELECT column_name FROM information_schema.columns WHERE "
                                   "table_name = %s AND table_schema = current_schema()", (table,))
                    return [row[0] for row in cursor.fetchall()]
                version = 0
                if columns_of("schema_version"):
                    cursor.execute("SELECT max(version) FROM schema_version")
                    version = cursor.fetchone()[0] or 0
                for statement in _schema_steps(version, columns_of):
                    cursor.execute(statement)
        finally:
            connection.close()

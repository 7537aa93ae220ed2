"""A PostgreSQL cluster of its own for tests and benchmarks, in a temporary folder.

initdb and pg_ctl come from Debian's postgresql package. The server listens on a Unix socket in its
own folder only (no TCP port), trusts local connections there, and is stopped and removed by stop().
PostgreSQL refuses to run as root: under root the cluster belongs to the unprivileged user "nobody".
"""
import glob
import os
import pwd
import shutil
import subprocess
import tempfile

PORT = 5432  # only names the socket file: the folder is private, so it never collides


def server_bin_folder():
    """The newest /usr/lib/postgresql/N/bin, or None when PostgreSQL is not installed."""
    folders = sorted(glob.glob("/usr/lib/postgresql/*/bin/pg_ctl"),
                     key=lambda path: int(path.split("/")[4]))
    return os.path.dirname(folders[-1]) if folders else None


class ThrowawayPostgres:
    def __init__(self, durable=False):
        """`durable` keeps fsync on (benchmarks); tests run without it."""
        self.bin = server_bin_folder()
        if self.bin is None:
            raise RuntimeError("PostgreSQL is not installed (Debian package postgresql)")
        self.folder = tempfile.mkdtemp(prefix="pingfen-pg-")
        self.data = os.path.join(self.folder, "data")
        self.socket = os.path.join(self.folder, "socket")
        os.mkdir(self.socket)
        self.owner = None
        if os.geteuid() == 0:
            self.owner = pwd.getpwnam("nobody")
            os.chmod(self.folder, 0o711)  # nobody reaches its folders, nobody else lists them
            for path in (self.folder, self.socket):
                os.chown(path, self.owner.pw_uid, self.owner.pw_gid)
        self._run("initdb", "--pgdata", self.data, "--username", "pingfen", "--auth", "trust",
                  "--encoding", "UTF8", "--no-locale", "--no-sync")
        options = "-c listen_addresses='' -c unix_socket_directories='%s' -p %d " \
                  "-c max_connections=200" % (self.socket, PORT)
        if not durable:
            options += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
        try:
            self._run("pg_ctl", "start", "--pgdata", self.data, "--wait", "--timeout", "60",
                      "--log", os.path.join(self.folder, "server.log"), "-o", options)
        except BaseException:
            shutil.rmtree(self.folder, ignore_errors=True)
            raise
        self.options = options
        self.url = "postgresql://pingfen@/postgres?host=%s&port=%d" % (self.socket, PORT)

    def restart(self):
        """Stops the server (cutting its connections off) and starts it again."""
        self._run("pg_ctl", "restart", "--pgdata", self.data, "--mode", "fast", "--wait",
                  "--timeout", "60", "--log", os.path.join(self.folder, "server.log"),
                  "-o", self.options)

    def _run(self, program, *arguments):
        command = [os.path.join(self.bin, program), *arguments]
        if self.owner is not None:
            command = ["runuser", "-u", self.owner.pw_name, "--", *command]
        subprocess.run(command, check=True, cwd=self.folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=120)

    def new_database(self, name):
        """A fresh empty database of the cluster; returns its address."""
        import psycopg2
        connection = psycopg2.connect(self.url)
        connection.autocommit = True
        with connection.cursor() as cursor:
            cursor.execute('DROP DATABASE IF EXISTS "%s"' % name)
            cursor.execute('CREATE DATABASE "%s"' % name)
        connection.close()
        return self.url.replace("/postgres?", "/%s?" % name)

    def stop(self):
        try:
            self._run("pg_ctl", "stop", "--pgdata", self.data, "--mode", "immediate", "--wait")
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)

"""The pingfen-score-service Debian package: what it holds and names, and that it runs alone."""
import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@unittest.skipUnless(shutil.which("dpkg-deb"), "dpkg-deb is not installed")
class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.deb = subprocess.run([os.path.join(SOURCE, "build-deb.sh"), cls.folder], check=True,
                                 capture_output=True, text=True).stdout.strip()
        cls.root = os.path.join(cls.folder, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], check=True, capture_output=True,
                              text=True).stdout.strip()

    def test_names_what_it_needs_and_nothing_of_the_module(self):
        self.assertEqual(self.field("Package"), "pingfen-score-service")
        self.assertEqual(self.field("Architecture"), "all")
        depends = self.field("Depends")
        for package in ("python3-cryptography", "python3-gunicorn", "python3-lxml"):
            self.assertIn(package, depends)
        self.assertNotIn("qt", depends.lower())
        self.assertNotIn("pingfen", depends)
        control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", self.deb], check=True,
                                 capture_output=True).stdout
        self.assertIn(b"conffiles", control)
        for path in ("usr/bin/score-service", "lib/systemd/system/pingfen-score-service.service",
                     "etc/pingfen/score-service.conf",
                     "usr/lib/python3/dist-packages/pingfen_score_service/service.wsdl"):
            self.assertTrue(os.path.isfile(os.path.join(self.root, path)), path)

    def test_runs_unpacked_with_its_own_options_file(self):
        environment = dict(os.environ, PYTHONPATH=os.path.join(
            self.root, "usr/lib/python3/dist-packages"), PYTHONDONTWRITEBYTECODE="1")
        program = ["/usr/bin/python3", os.path.join(self.root, "usr/bin/score-service")]
        version = subprocess.run(program + ["--version"], env=environment, capture_output=True,
                                 text=True, cwd=self.folder)
        self.assertEqual(version.returncode, 0, version.stderr)
        helped = subprocess.run(program + ["--help"], env=environment, capture_output=True,
                                text=True, cwd=self.folder)
        for command in ("serve", "export", "campaign", "card"):
            self.assertIn(command, helped.stdout)
        # The installed options file parses; its database is pointed elsewhere here.
        listed = subprocess.run(program + ["campaign", "list", "--config", os.path.join(
            self.root, "etc/pingfen/score-service.conf"), "--db",
            os.path.join(self.folder, "s.sqlite")], env=environment, capture_output=True,
            text=True, cwd=self.folder)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        unit = open(os.path.join(self.root, "lib/systemd/system/pingfen-score-service.service"),
                    encoding="utf-8").read()
        self.assertIn("ExecStart=/usr/bin/score-service serve --config "
                      "/etc/pingfen/score-service.conf", unit)

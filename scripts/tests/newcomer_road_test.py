#!/usr/bin/env python3
"""What scripts/run does for a newcomer on a fresh account, with the system's programs stubbed:
what install-deps fetches, where the app's console goes and which browser the demo app gets."""
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest

from script_loader import script_path


def write_program(path, text):
    with open(path, "w", encoding="utf-8") as program:
        program.write("#!/usr/bin/env bash\n" + text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class NewcomerRoadTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.root = folder.name
        self.stubs = os.path.join(self.root, "stubs")
        self.calls = os.path.join(self.root, "calls.txt")
        os.mkdir(self.stubs)
        open(self.calls, "w", encoding="utf-8").close()
        # Every Debian package counts as installed; the npm tools record that they were called.
        write_program(os.path.join(self.stubs, "dpkg-query"), "printf 'install ok installed'\n")
        for name in ("npm", "node", "sudo", "apt-get"):
            write_program(os.path.join(self.stubs, name),
                          f'printf "%s\\n" "{name} $*" >>"{self.calls}"\n'
                          'if [ "$1" = ci ]; then mkdir -p node_modules; fi\n')
        self.env = dict(os.environ)
        self.env.update({
            "PATH": self.stubs + os.pathsep + os.environ["PATH"],
            "HOME": os.path.join(self.root, "home"),
            "XDG_CACHE_HOME": os.path.join(self.root, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            "DISPLAY": ":0",
        })
        for name in ("VN_MCP_INTEROP_DIR", "VN_RUNTIME_DIR", "BROWSER", "VN_BROWSER_STANDIN_DIR", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        os.makedirs(self.env["HOME"])
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)

    def called(self):
        with open(self.calls, encoding="utf-8") as calls:
            return calls.read().splitlines()

    def test_only_the_test_road_installs_the_mcp_client(self):
        plain = subprocess.run([script_path("install-deps")], env=self.env, capture_output=True, text=True)
        self.assertEqual(0, plain.returncode, plain.stderr)
        self.assertEqual([], self.called())
        self.assertFalse(os.path.exists(os.path.join(self.root, "cache", "vornic")))

        tests = subprocess.run([script_path("install-deps"), "--tests"], env=self.env, capture_output=True, text=True)
        self.assertEqual(0, tests.returncode, tests.stderr)
        self.assertTrue(any(call.startswith("npm ci") for call in self.called()), self.called())
        self.assertTrue(os.path.isdir(os.path.join(self.root, "cache", "vornic", "mcp-interop", "node_modules")))

        wrong = subprocess.run([script_path("install-deps"), "--test"], env=self.env, capture_output=True, text=True)
        self.assertEqual(2, wrong.returncode)
        self.assertIn("usage: scripts/install-deps [--tests] [--list]", wrong.stderr)

    def test_the_servers_and_the_debugger_are_the_tests_own(self):
        listed = subprocess.run([script_path("install-deps"), "--list"], env=self.env, capture_output=True, text=True)
        self.assertEqual(0, listed.returncode, listed.stderr)
        run = listed.stdout.split()
        added = subprocess.run([script_path("install-deps"), "--list", "--tests"], env=self.env,
                               capture_output=True, text=True).stdout.split()
        for package in ("openssh-server", "nginx-light", "tinyproxy", "dante-server", "microsocks", "gdb"):
            self.assertNotIn(package, run)
            self.assertIn(package, added)
        for package in ("qt6-base-dev", "xvfb", "freerdp2-x11"):
            self.assertIn(package, run)
        self.assertEqual([], sorted(set(run) & set(added)))
        self.assertEqual([], self.called())

    def test_no_service_starts_while_packages_install(self):
        # Nothing is installed, and the user is not root: every install step goes through sudo,
        # which records what it was asked and whether the policy refusing service starts was there.
        policy = os.path.join(self.root, "policy-rc.d")
        write_program(os.path.join(self.stubs, "dpkg-query"), "exit 1\n")
        write_program(os.path.join(self.stubs, "id"), "echo 1000\n")
        write_program(os.path.join(self.stubs, "sudo"),
                      f'printf "%s %s\\n" "$1 $2" "$([ -e "{policy}" ] && echo policy)" >>"{self.calls}"\n'
                      '"$@"\n')
        write_program(os.path.join(self.stubs, "apt-get"), f'"{policy}"; echo "apt-get $? $*" >>"{self.calls}"\n')
        env = dict(self.env, VN_TEST_POLICY_RC_D=policy)
        done = subprocess.run([script_path("install-deps"), "--tests"], env=env, capture_output=True, text=True)
        self.assertEqual(0, done.returncode, done.stderr)
        installs = [call for call in self.called() if re.match(r"apt-get \d+ install ", call)]
        self.assertEqual(1, len(installs), self.called())
        # The policy answered 101 ("action forbidden") to the packages' service starts.
        self.assertTrue(installs[0].startswith("apt-get 101 install"), installs)
        self.assertIn("openssh-server", installs[0])
        self.assertIn("apt-get install policy", self.called())
        self.assertFalse(os.path.exists(policy))

    def test_the_apps_standard_output_goes_to_the_console_log(self):
        app = os.path.join(self.root, "app")
        write_program(app, "echo 'trace on standard output'\necho 'debug on standard error' >&2\n")
        run = subprocess.run([script_path("open-app"), app], env=self.env, capture_output=True, text=True)
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertNotIn("trace on standard output", run.stdout)
        self.assertNotIn("debug on standard error", run.stderr)
        with open(os.path.join(self.env["XDG_RUNTIME_DIR"], "vornic", "app-console.log"), encoding="utf-8") as log:
            console = log.read()
        self.assertIn("trace on standard output", console)
        self.assertIn("debug on standard error", console)

        verbose = subprocess.run([script_path("open-app"), "--verbose", app], env=self.env, capture_output=True, text=True)
        self.assertIn("trace on standard output", verbose.stdout)
        self.assertIn("debug on standard error", verbose.stderr)

    def demo_browser(self, **extra):
        # open-demo beside a stand-in stack and opener that only report what the app would get.
        scripts = os.path.join(self.root, "scripts")
        os.makedirs(scripts, exist_ok=True)
        shutil.copy(script_path("open-demo"), scripts)
        self.stack_runtime = os.path.join(self.root, "stack-runtime")
        write_program(os.path.join(scripts, "demo-stack"),
                      f'if [ "$1" = env ]; then echo "export VN_RUNTIME_DIR=\'{self.stack_runtime}\'"; fi\n')
        seen = os.path.join(self.root, "seen.txt")
        write_program(os.path.join(scripts, "open-app"),
                      f'printf "%s|%s\\n" "${{BROWSER:-}}" "${{VN_BROWSER_STANDIN_DIR:-}}" >"{seen}"\n')
        bin_dir = os.path.join(self.root, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        write_program(os.path.join(bin_dir, "app"), "exit 0\n")
        write_program(os.path.join(bin_dir, "vn-browser-standin"), "exit 0\n")
        env = dict(self.env, **extra)
        run = subprocess.run([os.path.join(scripts, "open-demo"), os.path.join(bin_dir, "app")],
                             env=env, capture_output=True, text=True)
        self.assertEqual(0, run.returncode, run.stderr)
        with open(seen, encoding="utf-8") as got:
            browser, folder = got.read().strip().split("|")
        return browser, folder, run.stdout

    def test_the_demo_app_opens_links_in_the_stacks_browser_unless_the_user_names_one(self):
        browser, folder, said = self.demo_browser()
        self.assertEqual(os.path.join(self.root, "bin", "vn-browser-standin"), browser)
        # The stack's runtime folder, beside the app's console.
        self.assertEqual(self.stack_runtime, folder)
        self.assertTrue(os.path.isdir(folder))
        self.assertIn(os.path.join(folder, "browser-calls.jsonl"), said)

        browser, _, said = self.demo_browser(BROWSER="/usr/bin/own-browser")
        self.assertEqual("/usr/bin/own-browser", browser)
        self.assertNotIn("browser-calls.jsonl", said)


if __name__ == "__main__":
    unittest.main()

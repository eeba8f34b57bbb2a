#!/usr/bin/env python3
"""The installed program, as a user gets it from cmake --install: its tree in a fresh prefix, the
desktop entry and metainfo as the freedesktop checkers read them, and the program started from
there with the build and source folders out of sight (a mount namespace lays empty folders over
them), reaching its window under a virtual display.

usage: installed_tree_test.py --build BUILD --source SOURCE"""
import argparse
import os
import re
import shutil
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None
DESKTOP_ID = "com.pexa.Vornic"


def png_size(path):
    with open(path, "rb") as picture:
        head = picture.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def runpath(path):
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "(RUNPATH)" in line or "(RPATH)" in line:
            return line.split("[", 1)[1].rstrip("]")
    return None


def is_elf(path):
    with open(path, "rb") as file:
        return file.read(4) == b"\x7fELF"


def desktop_entry(path):
    values = {}
    with open(path, encoding="utf-8") as entry:
        for line in entry:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                values[key] = value
    return values


class InstalledTreeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="vn-installed-")
        cls.prefix = os.path.join(cls.folder, "prefix with blank")
        cls.install = subprocess.run(["cmake", "--install", ARGS.build, "--prefix", cls.prefix],
                                     capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_the_tree_holds_the_program_its_libraries_and_the_desktop_files(self):
        self.assertEqual(0, self.install.returncode, self.install.stderr)
        launcher = self.path("bin/vornic")
        self.assertTrue(os.path.islink(launcher))
        self.assertEqual(os.path.realpath(self.path("lib/vornic/vornic")), os.path.realpath(launcher))
        for relative in ("lib/vornic/libvn_core_link_plugin.so", "lib/vornic/libvn_texture_registry.so",
                         "lib/vornic/libvn_web_engine.so", "lib/vornic/libvn_ssh.so",
                         "lib/vornic/plugins/linux/x64/libvn-rpc-client.so",
                         "lib/vornic/plugins/linux/x64/libusage-stats.so",
                         "lib/vornic/install-settings.ini", "lib/vornic/assets/images/logo.png",
                         f"share/metainfo/{DESKTOP_ID}.metainfo.xml"):
            self.assertTrue(os.path.isfile(self.path(relative)), relative)
        # Every program and library finds ours beside itself, none through the build folder.
        for folder, _, files in os.walk(self.path("lib/vornic")):
            for name in files:
                file = os.path.join(folder, name)
                if not is_elf(file):
                    continue
                found = runpath(file)
                if found is not None:
                    self.assertTrue(all(part.startswith("$ORIGIN") for part in found.split(":")), (file, found))
                self.assertEqual(0, os.stat(file).st_mode & stat.S_IWOTH)
        self.assertEqual("$ORIGIN", runpath(self.path("lib/vornic/vornic")))
        for size in (48, 64, 128, 256):
            icon = self.path(f"share/icons/hicolor/{size}x{size}/apps/{DESKTOP_ID}.png")
            self.assertEqual((size, size), png_size(icon), icon)

    def test_the_desktop_entry_starts_the_installed_program_and_takes_the_sign_in_link(self):
        entry_path = self.path(f"share/applications/{DESKTOP_ID}.desktop")
        entry = desktop_entry(entry_path)
        program = self.path("bin/vornic")
        # The prefix has a blank: the program's path is quoted in the command line.
        self.assertEqual(f'"{program}" %u', entry["Exec"])
        self.assertEqual(program, entry["TryExec"])
        self.assertEqual(DESKTOP_ID, entry["Icon"])
        self.assertEqual("Vornic", entry["StartupWMClass"])
        self.assertIn("x-scheme-handler/x-vn-tarvel-auth", entry["MimeType"].split(";"))
        checked = subprocess.run(["desktop-file-validate", entry_path], capture_output=True, text=True)
        self.assertEqual(0, checked.returncode, checked.stdout + checked.stderr)
        self.assertEqual("", checked.stdout + checked.stderr)

    def test_the_metainfo_passes_the_appstream_check(self):
        metainfo = self.path(f"share/metainfo/{DESKTOP_ID}.metainfo.xml")
        checked = subprocess.run(["appstreamcli", "validate", "--no-net", "--explain", metainfo],
                                 capture_output=True, text=True)
        self.assertEqual(0, checked.returncode, checked.stdout + checked.stderr)

    def test_the_installed_program_starts_without_the_build_and_source_folders(self):
        self.assertEqual(0, self.install.returncode, self.install.stderr)
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("hiding the build folder needs root (unshare)")
        inner = os.path.join(self.folder, "inner.py")
        shutil.copy(os.path.abspath(__file__), inner)
        hidden = [os.path.realpath(ARGS.source)]
        build = os.path.realpath(ARGS.build)
        if not build.startswith(hidden[0] + os.sep):
            hidden.append(build)
        script = 'for folder in "$@"; do [ "$folder" = -- ] && break; mount -t tmpfs tmpfs "$folder" || exit 97; shift; done; shift; exec "$@"'
        done = subprocess.run(["unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", script, "sh",
                               *hidden, "--", sys.executable, inner, "--inner", self.prefix, self.folder, *hidden],
                              capture_output=True, text=True, timeout=240)
        self.assertEqual(0, done.returncode, done.stdout + done.stderr)
        self.assertIn("window reached", done.stdout, done.stdout + done.stderr)


def inner(prefix, folder, hidden):
    """Runs inside the namespace: the program's --version, then a real start to its window."""
    for place in hidden:
        assert os.listdir(place) == [], f"{place} is still visible"
    program = os.path.join(prefix, "bin", "vornic")
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "VN_VERBOSE", "VN_ASSETS_DIR")}
    for name, sub in (("HOME", "home"), ("XDG_DATA_HOME", "data"), ("XDG_CONFIG_HOME", "config"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state"), ("VN_RUNTIME_DIR", "run"),
                      ("XDG_RUNTIME_DIR", "xdg-run"), ("VN_PROGRAMDATA_DIR", "programdata")):
        env[name] = os.path.join(folder, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    version = subprocess.run([program, "--version"], env=env, capture_output=True, text=True, timeout=30)
    assert version.returncode == 0 and version.stdout.startswith("Vornic "), version
    # The local service counts as running while its endpoint accepts.
    service = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    endpoint = os.path.join(env["VN_RUNTIME_DIR"], "16308")
    if os.path.exists(endpoint):
        os.unlink(endpoint)
    service.bind(endpoint)
    service.listen(16)
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    display = ":" + os.read(read_end, 16).decode().strip()
    os.close(read_end)
    env["DISPLAY"] = display
    log = open(os.path.join(folder, "app-console.log"), "w", encoding="utf-8")
    app = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        window = None
        deadline = time.monotonic() + 90
        while time.monotonic() < deadline and app.poll() is None and window is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(app.pid)], env=env,
                                   capture_output=True, text=True).stdout.split()
            window = found[0] if found else None
            time.sleep(0.5)
        assert window is not None, "no window: " + open(log.name, encoding="utf-8", errors="replace").read()[-4000:]
        wm_class = subprocess.run(["xprop", "-id", window, "WM_CLASS"], env=env, capture_output=True, text=True).stdout
        assert '"vornic", "Vornic"' in wm_class, wm_class
        # What the process opened of ours came from the prefix.
        with open(f"/proc/{app.pid}/maps", encoding="utf-8") as maps:
            opened = {line.split(None, 5)[5].strip() for line in maps if len(line.split(None, 5)) == 6}
        ours = [path for path in opened if "libvn" in path or "libusage-stats" in path or path.endswith("/vornic")]
        assert ours, opened
        outside = [path for path in ours if not path.startswith(os.path.realpath(prefix) + os.sep)]
        assert not outside, outside
        # Without --verbose the console shows the log's warnings and errors only; the rest goes to
        # the log file.
        with open(log.name, encoding="utf-8", errors="replace") as console:
            chatty = [line for line in console
                      if re.match(r"(\[\d+\] \S+ \S+ )?(- info -|= debug =|- debug -|- raw -)", line)]
        assert not chatty, chatty[:5]
        print("window reached", window, wm_class.strip())
    finally:
        app.terminate()
        try:
            app.wait(15)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()
        xvfb.terminate()
        xvfb.wait()
        service.close()
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2], sys.argv[3], sys.argv[4:]))
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])

#!/usr/bin/env python3
"""Lists the tests a ctest run skipped (from its --output-junit file), each with its reason, and
tells which of them a kept list expects on this machine. A line of the list is

    TEST | CONDITIONS | WHY

TEST is a ctest name in which * stands for any text; CONDITIONS are names of conditions joined
by "&", all of which must hold here for the skip to be expected; WHY says why the test skips
then. Each condition is probed as the tests probe it (see CONDITIONS below). With --strict the
run fails when a skip is not expected; without it the skips are only printed."""
import argparse
import ctypes
import fnmatch
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

NOBODY = 65534


def _probe_folder():
    return tempfile.mkdtemp(prefix="priv-probe-", dir="/tmp")


def can_mount_tmpfs():
    """A tmpfs can be mounted here (root with CAP_SYS_ADMIN in a namespace that allows it)."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.mount.argtypes = [ctypes.c_char_p] * 3 + [ctypes.c_ulong, ctypes.c_char_p]
    libc.umount2.argtypes = [ctypes.c_char_p, ctypes.c_int]
    folder = _probe_folder()
    try:
        ok = libc.mount(b"tmpfs", folder.encode(), b"tmpfs", 0, b"size=1m") == 0
        if ok:
            libc.umount2(folder.encode(), 2)  # MNT_DETACH
        return ok
    finally:
        os.rmdir(folder)


def can_chown():
    folder = _probe_folder()
    try:
        os.chown(folder, NOBODY, NOBODY)
        return True
    except OSError:
        return False
    finally:
        os.rmdir(folder)


def can_drop_to_nobody():
    if os.geteuid() == NOBODY:
        return False
    pid = os.fork()
    if pid == 0:
        try:
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)
            os._exit(0)
        except BaseException:
            os._exit(1)
    _, status = os.waitpid(pid, 0)
    return os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0


def can_act_as_another_user():
    return can_chown() and can_drop_to_nobody()


def modes_bind():
    """A folder of mode 0555 refuses this process a new entry (not root, or root without
    CAP_DAC_OVERRIDE)."""
    folder = _probe_folder()
    try:
        os.chmod(folder, 0o555)
        try:
            os.mkdir(os.path.join(folder, "f"))
        except OSError:
            return True
        os.rmdir(os.path.join(folder, "f"))
        return False
    finally:
        os.chmod(folder, 0o700)
        os.rmdir(folder)


def sound_server_starts():
    """A private PulseAudio server starts and answers, as the tests start theirs."""
    if not shutil.which("pulseaudio") or not shutil.which("pactl"):
        return False
    folder = tempfile.mkdtemp(prefix="tellimor-pulse-probe-")
    env = dict(os.environ, XDG_RUNTIME_DIR=folder, HOME=folder)
    env.pop("PULSE_SERVER", None)
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
         "--load=module-null-sink sink_name=tellimor_probe",
         "--load=module-native-protocol-unix"],
        env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        client = dict(env, PULSE_SERVER="unix:" + os.path.join(folder, "pulse", "native"),
                      PULSE_COOKIE=os.path.join(folder, ".config", "pulse", "cookie"))
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if server.poll() is not None:
                return False
            try:
                answered = subprocess.run(["pactl", "info"], env=client, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, timeout=2).returncode == 0
            except subprocess.TimeoutExpired:
                answered = False
            if answered:
                return True
            time.sleep(0.05)
        return False
    finally:
        if server.poll() is None:
            server.send_signal(signal.SIGTERM)
            try:
                server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()
        shutil.rmtree(folder, ignore_errors=True)


def _run(argv, **kw):
    try:
        return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=30, **kw)
    except (OSError, subprocess.TimeoutExpired):
        return None


def images_mount():
    """FAT32 and exFAT images mount through FUSE and an ext4 image through a loop device, as
    the tests of a stick mounted again mount theirs (root: loop devices)."""
    tools = ["mkfs.vfat", "mkfs.exfat", "mkfs.ext4", "fusefat", "mount.exfat-fuse", "fusermount",
             "losetup", "mount", "umount"]
    if os.geteuid() != 0 or any(shutil.which(t) is None for t in tools):
        return False
    if not os.access("/dev/fuse", os.R_OK | os.W_OK):
        return False
    folder = _probe_folder()
    image, point = os.path.join(folder, "img"), os.path.join(folder, "mnt")
    os.mkdir(point)
    loop = None
    try:
        r = _run(["truncate", "-s", "48M", image])
        r = r and r.returncode == 0 and _run(["mkfs.ext4", "-q", "-F", image])
        r = r and r.returncode == 0 and _run(["losetup", "-f", "--show", image])
        if not r or r.returncode != 0:
            return False
        loop = r.stdout.decode().strip()
        r = _run(["mount", "-t", "ext4", loop, point])
        if not r or r.returncode != 0:
            return False
        _run(["umount", point])
        r = _run(["mkfs.vfat", "-F", "32", image])
        if not r or r.returncode != 0:
            return False
        driver = subprocess.Popen(["fusefat", "-f", "-o", "rw+", image, point], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and driver.poll() is None:
                if os.path.ismount(point):
                    return True
                time.sleep(0.02)
            return False
        finally:
            _run(["fusermount", "-u", point])
            try:
                driver.wait(timeout=10)
            except subprocess.TimeoutExpired:
                driver.kill()
                driver.wait()
    finally:
        if loop:
            _run(["losetup", "-d", loop])
        shutil.rmtree(folder, ignore_errors=True)


def normal_priority():
    return os.getpriority(os.PRIO_PROCESS, 0) == 0


# name -> (what it means, probe taking the run's options). "missing:TOOL" is also a condition:
# TOOL is not on the PATH.
CONDITIONS = {
    "root": ("the tests run as root", lambda opts: os.geteuid() == 0),
    "user": ("the tests run as an ordinary user", lambda opts: os.geteuid() != 0),
    "sanitizer": ("the build is the sanitizer build", lambda opts: opts.sanitizer),
    "no-mount": ("no tmpfs can be mounted here", lambda opts: not can_mount_tmpfs()),
    "no-image-mount": ("no FAT32, exFAT or ext4 image can be mounted here (FUSE, loop devices, root)",
                       lambda opts: not images_mount()),
    "no-other-user": ("files cannot be given to nobody or no child can run as nobody",
                      lambda opts: not can_act_as_another_user()),
    "modes-do-not-bind": ("a folder of mode 0555 does not refuse this user",
                          lambda opts: not modes_bind()),
    "no-sound-server": ("no PulseAudio server can start here", lambda opts: not sound_server_starts()),
    "low-priority": ("the tests do not run at normal priority", lambda opts: not normal_priority()),
}


class Probes:
    """Each condition probed once, when a skip first asks for it."""

    def __init__(self, opts, conditions=None):
        self.opts = opts
        self.conditions = CONDITIONS if conditions is None else conditions
        self.known = {}

    def holds(self, name):
        if name not in self.known:
            if name.startswith("missing:"):
                self.known[name] = shutil.which(name[len("missing:"):]) is None
            else:
                self.known[name] = bool(self.conditions[name][1](self.opts))
        return self.known[name]

    def valid(self, name):
        return name.startswith("missing:") and len(name) > len("missing:") or name in self.conditions


class ListError(Exception):
    pass


def read_expected(text, probes):
    """The lines of the kept list as (pattern, [conditions], why); an unknown condition or a line
    of another shape is an error naming its line."""
    entries = []
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = [p.strip() for p in line.split("|")]
        if len(parts) != 3 or not all(parts):
            raise ListError("line %d: not TEST | CONDITIONS | WHY" % number)
        conditions = [c.strip() for c in parts[1].split("&")]
        for c in conditions:
            if not probes.valid(c):
                raise ListError("line %d: no condition named %r" % (number, c))
        entries.append((parts[0], conditions, parts[2]))
    return entries


def skip_reason(output):
    """The reason a test gave for its skip: GoogleTest's text after "Skipped" (or, when it gave
    none, the line it printed before), QtTest's SKIP lines; otherwise the last line it printed."""
    lines = output.splitlines()
    reasons = []
    for i, line in enumerate(lines):
        if line.rstrip().endswith(": Skipped"):
            given = []
            for follow in lines[i + 1:]:
                if follow.startswith("[  SKIPPED ]") or not follow.strip():
                    break
                given.append(follow.strip())
            if not given:
                given = [before.strip() for before in lines[:i] if before.strip() and not before.startswith("[")][-1:]
            reasons += given
        elif line.startswith("SKIP   :"):
            reasons.append(line[len("SKIP   :"):].strip())
    if reasons:
        return "; ".join(reasons)
    shown = [line.strip() for line in lines if line.strip()]
    return shown[-1] if shown else ""


def skipped_tests(junit_text):
    """(name, how ctest saw it, reason) of each skipped test of a ctest junit file."""
    root = ET.fromstring(junit_text)
    found = []
    for case in root.iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None:
            continue
        out = case.find("system-out")
        output = out.text if out is not None and out.text else ""
        found.append((case.get("name"), skipped.get("message", ""), skip_reason(output)))
    return found


def judge(skips, entries, probes):
    """(expected, unexpected): each an ordered list of (name, reason, why-expected-or-None)."""
    expected, unexpected = [], []
    for name, _, reason in skips:
        why = None
        for pattern, conditions, text in entries:
            if fnmatch.fnmatchcase(name, pattern) and all(probes.holds(c) for c in conditions):
                why = "%s (%s)" % (text, " & ".join(conditions))
                break
        (expected if why else unexpected).append((name, reason, why))
    return expected, unexpected


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("junit", help="the junit file of a ctest run (--output-junit)")
    parser.add_argument("--expected", required=True, help="the kept list of expected skips")
    parser.add_argument("--sanitizer", action="store_true", help="the run was of the sanitizer build")
    parser.add_argument("--strict", action="store_true", help="fail on a skip the list does not expect")
    parser.add_argument("--label", default="ctest", help="the run's name in the messages")
    opts = parser.parse_args(argv)
    probes = Probes(opts)
    try:
        with open(opts.expected, encoding="utf-8") as f:
            entries = read_expected(f.read(), probes)
        with open(opts.junit, encoding="utf-8") as f:
            skips = skipped_tests(f.read())
    except (OSError, ET.ParseError, ListError) as e:
        print("skips of %s: cannot check: %s" % (opts.label, e))
        return 2
    expected, unexpected = judge(skips, entries, probes)
    print("skips of %s: %d skipped, %d expected here, %d not expected" %
          (opts.label, len(skips), len(expected), len(unexpected)))
    for name, reason, why in expected:
        print("  skipped as expected: %s: %s\n      expected: %s" % (name, reason or "(no reason given)", why))
    for name, reason, _ in unexpected:
        print("  SKIPPED, NOT EXPECTED HERE: %s: %s" % (name, reason or "(no reason given)"))
    if unexpected and opts.strict:
        print("skips of %s: failed: %d test(s) that this machine can run were skipped (%s); make them "
              "run here, or add a line with the condition under which each skips to %s" %
              (opts.label, len(unexpected), ", ".join(n for n, _, _ in unexpected), opts.expected))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

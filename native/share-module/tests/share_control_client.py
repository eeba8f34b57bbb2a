#!/usr/bin/env python3
"""Drives modhost through its control socket with the share module loaded, plays the far side
of the channel on a loopback socket, and checks the answers, the replies and the call log.
Usage: share_control_client.py <modhost> <module>"""
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import time


def packet(kind, client, data=b"", sequence=0):
    return struct.pack("<IB3x", 9 + len(data), kind) + struct.pack(">IIB", client, sequence, 0) + data


def read_packet(conn):
    head = b""
    while len(head) < 17:
        chunk = conn.recv(17 - len(head))
        if not chunk:
            raise EOFError("channel closed")
        head += chunk
    length, kind = struct.unpack("<IB", head[:5])
    client, sequence, last = struct.unpack(">IIB", head[8:17])
    data = b""
    while len(data) < length - 9:
        data += conn.recv(length - 9 - len(data))
    return kind, client, sequence, last, data


class Control:
    def __init__(self, path):
        deadline = time.time() + 10
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.time() > deadline:
                    raise
                time.sleep(0.02)
        self.sock.settimeout(10)
        self.buffer = b""

    def send(self, line):
        self.sock.sendall(line.encode() + b"\n")
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise EOFError("control socket closed")
            self.buffer += chunk
        answer, self.buffer = self.buffer.split(b"\n", 1)
        return json.loads(answer)

    def ok(self, line):
        answer = self.send(line)
        assert answer.get("ok") is True, (line, answer)
        return answer


def listener():
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(10)
    return server


def silent(conn, seconds=0.3):
    conn.settimeout(seconds)
    try:
        return conn.recv(1) == b""
    except socket.timeout:
        return True
    finally:
        conn.settimeout(10)


def main():
    modhost, module = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as root:
        os.mkdir(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "a.bin"), "wb") as f:
            f.write(b"x" * 10)
        control_path = os.path.join(root, "modhost.sock")
        log = os.path.join(root, "calls.jsonl")
        host = subprocess.Popen([modhost, module, "icontrolfoldershareplugin", "0x0002000000000000", "--drive",
                                 "--call-log=" + log, "--control=" + control_path],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        try:
            control = Control(control_path)
            assert oct(os.stat(control_path).st_mode & 0o777) == "0o600", oct(os.stat(control_path).st_mode)

            # Bad commands are answered and change nothing.
            assert control.send("fly") == {"ok": False, "error": "unknown command fly"}
            assert control.send("attach 0")["error"] == "attach needs a port from 1 to 65535"
            assert control.send("uninit")["error"] == "uninit before the final release"
            # A line without end is no command: that peer is dropped, the next one is served.
            try:
                control.sock.sendall(b"x" * 70000)
                assert control.sock.recv(1) == b""
            except ConnectionResetError:
                pass
            control = Control(control_path)
            assert control.ok(f"add docs {root}/docs")["result"] is True

            server = listener()
            assert control.ok(f"attach {server.getsockname()[1]}")["result"] == 0
            assert control.ok("run")["started"] is True
            conn, _ = server.accept()
            assert control.send("run")["error"] == "RunChannel is still running"
            conn.settimeout(10)
            conn.sendall(packet(1, 7) + packet(0, 7, b"PWD"))
            assert read_packet(conn) == (0, 7, 0, 1, b'257 "/"\r\n')
            conn.sendall(packet(0, 7, b"SIZE /docs/a.bin"))
            assert read_packet(conn)[4] == b"213 10\r\n"

            # After StopChannel commands get no reply; the share and the client are kept.
            assert control.ok("stop")["result"] == 0
            conn.sendall(packet(0, 7, b"PWD"))
            assert silent(conn)
            conn.close()  # the read fails: RunChannel returns 0
            assert control.ok("wait")["result"] == 0

            # A new channel serves the same share and client again.
            second = listener()
            control.ok(f"attach {second.getsockname()[1]}")
            control.ok("run")
            conn, _ = second.accept()
            conn.settimeout(10)
            conn.sendall(packet(0, 7, b"SIZE /docs/a.bin"))
            assert read_packet(conn)[4] == b"213 10\r\n"

            # The final release and the module's uninit, each on command.
            control.ok("release")
            assert control.send("add x /tmp")["error"] == "add: the object was released"
            control.ok("uninit")
            control.ok("quit")
            conn.close()
            out = host.stdout.read()
            assert host.wait(timeout=10) == 0, out

            calls = [json.loads(line) for line in open(log)]
            names = [c["call"] for c in calls]
            assert names.index("Release") < names.index("uninit"), names
            assert names.count("RunChannel") == 2, names
            logs = [(c["args"]["level"], c["args"]["text"]) for c in calls if c["call"] == "Log"]
            assert (1, '[vftpd_filesystem::handler::add_reply:7][PWD] reply 257 "/"') in logs, logs
            assert any(text.startswith("[folder_share] folder_share_create interface icontrolfoldershareplugin")
                       for _, text in logs), logs
            assert (1, "[folder_share] folder_share_create success") in logs, logs
        finally:
            if host.poll() is None:
                host.kill()
                host.wait()
    print("ok")


if __name__ == "__main__":
    main()

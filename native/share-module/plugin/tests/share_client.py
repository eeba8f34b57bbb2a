#!/usr/bin/env python3
"""Loopback client of the folder-share channel: starts modhost with the module,
plays the far side and checks the replies. Usage: share_client.py <modhost> <module>"""
import os
import socket
import struct
import subprocess
import sys
import tempfile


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


def main():
    modhost, module = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "a.bin"), "wb") as f:
            f.write(bytes(range(256)) * 256 + b"!")
        server = socket.socket()
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        server.settimeout(10)
        port = server.getsockname()[1]
        log = os.path.join(root, "calls.jsonl")
        host = subprocess.Popen([modhost, module, "icontrolfoldershareplugin", "0x0002000000000000",
                                 "--drive", "--call-log=" + log],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        host.stdin.write(f"add docs {root}\nattach {port}\nrun\n")
        host.stdin.flush()
        conn, _ = server.accept()
        conn.settimeout(10)
        conn.sendall(packet(1, 7) + packet(0, 7, b"PWD"))
        assert read_packet(conn) == (0, 7, 0, 1, b'257 "/"\r\n')
        conn.sendall(packet(0, 7, b"CWD docs") + packet(0, 7, b"RETR a.bin"))
        assert read_packet(conn)[4] == b"250 Directory successfully changed.\r\n"
        assert read_packet(conn)[4] == b"150 Opening BINARY mode data connection for a.bin (65537 bytes)\r\n"
        first, second = read_packet(conn), read_packet(conn)
        assert (first[0], len(first[4]), first[3]) == (4, 65536, 0), first[:4]
        assert (second[0], second[4], second[3]) == (4, b"!", 1), second[:4]
        conn.close()  # the read fails: RunChannel returns
        host.stdin.write("wait\nstop\nquit\n")
        host.stdin.close()
        out = host.stdout.read()
        assert host.wait(timeout=10) == 0, out
        assert "1 [folder_share] folder_share_create success" in out, out
        calls = open(log).read()
        assert '"RunChannel"' in calls and '"result":0' in calls, calls
    print("ok")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""A WebSocket server for the interop tests, scripted per test.

usage: ws_peer.py <folder> <script.json>

Binds 127.0.0.1 on a port of its own choice and writes it to <folder>/port once it listens.
The script is {"deflate": bool, "connections": [[step, ...], ...]}: connection n runs list n (the
last list when there are fewer). Steps:
  {"send": "<base64>"}             one binary message
  {"sendPattern": n}               one binary message of n bytes: 0, 1, ..., 255, 0, 1, ...
  {"sendFragments": ["<base64>"]}  one binary message in that many frames
  {"ping": "<base64>"}             a ping; logs "pong" when the answer came within 5 s
  {"withholdPongs": true}          the client's pings get no answer from now on
  {"receive": n}                   waits for n messages and logs each
  {"sleep": seconds}
  {"close": code, "reason": text}  the closing handshake with that code
  {"waitClosed": seconds}          waits until the client ends the connection
Every event goes to <folder>/events.jsonl as one JSON object a line.
"""
import asyncio
import base64
import hashlib
import json
import os
import sys

import websockets

folder, script_path = sys.argv[1], sys.argv[2]
with open(script_path, encoding="utf-8") as f:
    script = json.load(f)
events_path = os.path.join(folder, "events.jsonl")
connections = 0


def log(**event):
    with open(events_path, "a", encoding="utf-8") as f:
        f.write(json.dumps(event) + "\n")


def pattern(n):
    block = bytes(range(256))
    return (block * (n // 256 + 1))[:n]


async def no_pong(data=b""):
    return None


async def run_step(ws, index, step):
    if "send" in step:
        await ws.send(base64.b64decode(step["send"]))
        log(event="sent", connection=index, length=len(base64.b64decode(step["send"])))
    elif "sendPattern" in step:
        data = pattern(step["sendPattern"])
        await ws.send(data)
        log(event="sent", connection=index, length=len(data), sha256=hashlib.sha256(data).hexdigest())
    elif "sendFragments" in step:
        parts = [base64.b64decode(p) for p in step["sendFragments"]]
        await ws.send(parts)
        log(event="sent", connection=index, fragments=len(parts))
    elif "ping" in step:
        waiter = await ws.ping(base64.b64decode(step["ping"]))
        try:
            await asyncio.wait_for(waiter, 5)
            log(event="pong", connection=index)
        except asyncio.TimeoutError:
            log(event="noPong", connection=index)
    elif step.get("withholdPongs"):
        ws.pong = no_pong
        log(event="withholdingPongs", connection=index)
    elif "receive" in step:
        for _ in range(step["receive"]):
            message = await ws.recv()
            data = message.encode() if isinstance(message, str) else message
            log(event="received", connection=index, text=isinstance(message, str), length=len(data),
                sha256=hashlib.sha256(data).hexdigest())
    elif "sleep" in step:
        await asyncio.sleep(step["sleep"])
    elif "close" in step:
        await ws.close(step["close"], step.get("reason", ""))
        log(event="closedByServer", connection=index, code=step["close"])
    elif "waitClosed" in step:
        try:
            await asyncio.wait_for(ws.wait_closed(), step["waitClosed"])
            log(event="closedByClient", connection=index, code=ws.close_code)
        except asyncio.TimeoutError:
            log(event="stillOpen", connection=index)


async def handler(ws, path=None):
    global connections
    index = connections
    connections += 1
    lists = script.get("connections") or [[]]
    steps = lists[min(index, len(lists) - 1)]
    headers = {k.lower(): v for k, v in ws.request_headers.raw_items()}
    log(event="open", connection=index, path=ws.path, headers=headers,
        extensions=[e.name for e in ws.extensions])
    try:
        for step in steps:
            await run_step(ws, index, step)
        await ws.wait_closed()
        log(event="closed", connection=index, code=ws.close_code)
    except websockets.ConnectionClosed as e:
        log(event="closed", connection=index, code=e.code)


async def main():
    compression = "deflate" if script.get("deflate", True) else None
    async with websockets.serve(handler, "127.0.0.1", 0, compression=compression, ping_interval=None,
                                max_size=None) as server:
        port = server.sockets[0].getsockname()[1]
        with open(os.path.join(folder, "port.tmp"), "w") as f:
            f.write(str(port))
        os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
        await asyncio.Future()


asyncio.run(main())

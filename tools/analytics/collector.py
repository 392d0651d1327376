#!/usr/bin/env python3
"""The reference analytics collector: takes the game's upload document, checks it against the
shared pass phrase, stores its events in SQLite and answers "0" (docs/platform.md, "The
analytics server").

usage: collector.py --db FILE [--port N] [--passphrase TEXT]
                    [--answer {0,1,empty,hang,close}]

The pass phrase comes from --passphrase or else VANTOR_ANALYTICS_PASSPHRASE. The first line
of standard output is "listening on 127.0.0.1:PORT"; then one line per request.
"""

import argparse
import base64
import binascii
import hashlib
import hmac
import http.server
import json
import os
import signal
import socket
import sqlite3
import sys
import threading
import time

SCRAMBLE_BYTE = 0x1F  # the game's simple_encode: every byte exclusive-or this value
MAX_BODY = 4 * 1024 * 1024  # the game's queue is bounded; far below this
EVENT_KINDS = ("game_start", "levels_info", "items_info", "share_info", "coins_info",
               "hero_info")
INFO_MEMBERS = ("post_id", "post_device_time", "appname", "MD5", "os_type", "os_version",
                "device_id", "phone_model", "operators", "channel_type", "channel_id",
                "version", "sdk_version", "imsi", "device_id_type", "access", "idfv", "idfa",
                "country", "language", "resolution", "isdebug", "time_zone")
EVENT_MEMBERS = ("start_time",)
REQUIRED_INFO = ("post_id", "post_device_time", "appname", "MD5", "device_id")
ANSWERS = ("0", "1", "empty", "hang", "close")

SCHEMA = """
CREATE TABLE IF NOT EXISTS documents (
    id INTEGER PRIMARY KEY,
    received_at INTEGER NOT NULL,
    encoding TEXT NOT NULL,
    post_id TEXT NOT NULL,
    device_id TEXT NOT NULL,
    info TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY,
    document_id INTEGER NOT NULL REFERENCES documents(id),
    kind TEXT NOT NULL,
    members TEXT NOT NULL,
    start_time TEXT,
    device_id TEXT NOT NULL,
    post_id TEXT NOT NULL,
    received_at INTEGER NOT NULL
);
"""


def simple_encode(data: bytes) -> bytes:
    return bytes(b ^ SCRAMBLE_BYTE for b in data)


def md5_hex(data: bytes) -> str:
    return hashlib.md5(data).hexdigest()


def encode_name(name: str) -> str:
    """zrMD5Encode with the switch on: Base64 of the MD5 hex of the scrambled name."""
    return base64.b64encode(md5_hex(simple_encode(name.encode())).encode()).decode()


def encode_value(text: str) -> str:
    """zrToEncode with the switch on: Base64 of the scrambled text."""
    return base64.b64encode(simple_encode(text.encode())).decode()


def decode_value(text: str) -> str:
    return simple_encode(base64.b64decode(text, validate=True)).decode("utf-8")


def post_md5(device_id: str, post_time: str, package: str, passphrase: str) -> str:
    return md5_hex(f"{device_id}_{post_time}******{package}******{passphrase}".encode())


def mask(value: str) -> str:
    """A personal identifier for a log line: all but its last four characters hidden."""
    if len(value) <= 4:
        return "*" * len(value)
    return "*" * (len(value) - 4) + value[-4:]


class Refused(Exception):
    pass


def names_for(names, encoding):
    if encoding == "plain":
        return {n: n for n in names}
    return {encode_name(n): n for n in names}


def decoded(value, encoding, what):
    if not isinstance(value, str):
        raise Refused(f"{what} is not a text")
    if encoding == "plain":
        return value
    try:
        return decode_value(value)
    except (binascii.Error, ValueError):
        raise Refused(f"{what} does not decode") from None


def read_document(body: bytes, passphrase: str):
    """The decoded document (encoding, info, events) or Refused with the reason."""
    try:
        doc = json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        raise Refused("not a JSON document") from None
    if not isinstance(doc, dict):
        raise Refused("not a JSON object")
    for encoding in ("plain", "encoded"):
        top = names_for(("POST_INFO", "POST_DATA"), encoding)
        found = {top[k]: v for k, v in doc.items() if k in top}
        if len(found) == 2:
            break
    else:
        raise Refused("no POST_INFO and POST_DATA")
    info_raw, data_raw = found["POST_INFO"], found["POST_DATA"]
    if not isinstance(info_raw, dict) or not isinstance(data_raw, dict):
        raise Refused("POST_INFO or POST_DATA is not an object")

    info_names = names_for(INFO_MEMBERS, encoding)
    info = {}
    for key, value in info_raw.items():
        name = info_names.get(key)
        if name is None:
            continue  # a member this collector does not know: kept out of the store
        # The check digest is sent as it is, in both encodings.
        info[name] = value if name == "MD5" else decoded(value, encoding, name)
    missing = [n for n in REQUIRED_INFO if n not in info]
    if missing:
        raise Refused("POST_INFO lacks " + ", ".join(missing))
    if not isinstance(info["MD5"], str):
        raise Refused("MD5 is not a text")
    expected = post_md5(info["device_id"], info["post_device_time"], info["appname"],
                        passphrase)
    if not hmac.compare_digest(info["MD5"].encode(), expected.encode()):
        raise Refused("MD5 does not match")

    kind_names = names_for(EVENT_KINDS, encoding)
    # Events may have been queued under either setting of the switch: each member is read in
    # the form its name shows.
    member_names = {**names_for(EVENT_MEMBERS, "plain"), **names_for(EVENT_MEMBERS, "encoded")}
    plain_members = set(EVENT_MEMBERS)
    events = []
    for key, array in data_raw.items():
        kind = kind_names.get(key)
        if kind is None:
            continue
        if array is None:
            continue
        if not isinstance(array, list):
            raise Refused(f"{kind} is not an array")
        for element in array:
            if not isinstance(element, dict):
                raise Refused(f"an element of {kind} is not an object")
            members = {}
            for mkey, mvalue in element.items():
                name = member_names.get(mkey)
                if name is None:
                    continue
                form = "plain" if mkey in plain_members else "encoded"
                members[name] = decoded(mvalue, form, f"{kind}.{name}")
            events.append((kind, members))
    return encoding, info, events


class Store:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        with self.connect() as db:
            db.executescript(SCHEMA)

    def connect(self):
        return sqlite3.connect(self.path, timeout=10)

    def save(self, encoding, info, events, received_at):
        stored_info = {k: v for k, v in info.items() if k != "MD5"}
        with self.lock:
            db = self.connect()
            try:
                with db:
                    cur = db.execute(
                        "INSERT INTO documents (received_at, encoding, post_id, device_id, info)"
                        " VALUES (?, ?, ?, ?, ?)",
                        (received_at, encoding, info["post_id"], info["device_id"],
                         json.dumps(stored_info, sort_keys=True)))
                    doc_id = cur.lastrowid
                    db.executemany(
                        "INSERT INTO events (document_id, kind, members, start_time, device_id,"
                        " post_id, received_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        [(doc_id, kind, json.dumps(members, sort_keys=True),
                          members.get("start_time"), info["device_id"], info["post_id"],
                          received_at) for kind, members in events])
            finally:
                db.close()


def say(line):
    print(line, flush=True)


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "VantorCollector/1"
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass  # the request line is not logged: one summary line per request instead

    def handle(self):
        if self.server.answer == "hang":
            # Accept and never answer, until the collector stops.
            say("hang: connection held")
            self.server.stopping.wait()
            self.close_connection = True
            return
        super().handle()

    def answer_text(self, text):
        body = text.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def do_GET(self):
        self.answer_text("1")

    def do_POST(self):
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            length = -1
        if length < 0 or length > MAX_BODY:
            say(f"refused: body length {self.headers.get('Content-Length')!r}")
            self.answer_text("1")
            return
        body = self.rfile.read(length)
        media = self.headers.get("Content-Type", "").split(";")[0].strip().lower()
        mode = self.server.answer
        try:
            if media != "application/json":
                raise Refused(f"content type {media or 'none'}")
            encoding, info, events = read_document(body, self.server.passphrase)
        except Refused as refusal:
            say(f"refused: {refusal}")
            if mode != "close":
                self.answer_text("1")
            return
        summary = (f"document: encoding={encoding} device={mask(info['device_id'])}"
                   f" imsi={mask(info.get('imsi', ''))} events={len(events)}")
        if mode == "0":
            self.server.store.save(encoding, info, events, int(time.time()))
            say(summary + " answer=0 stored")
            self.answer_text("0")
        elif mode == "close":
            say(summary + " answer=close")
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        else:
            say(summary + f" answer={mode}")
            self.answer_text("" if mode == "empty" else "1")


class Collector(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, store, passphrase, answer):
        super().__init__(("127.0.0.1", port), Handler)
        self.store = store
        self.passphrase = passphrase
        self.answer = answer
        self.stopping = threading.Event()


def main(argv=None):
    parser = argparse.ArgumentParser(description="The reference analytics collector.")
    parser.add_argument("--db", required=True, help="SQLite file of the stored events")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1; 0: a free one")
    parser.add_argument("--passphrase", help="the shared pass phrase "
                        "(default: VANTOR_ANALYTICS_PASSPHRASE)")
    parser.add_argument("--answer", choices=ANSWERS, default="0",
                        help="0: accept; 1, empty: answer that; hang: never answer; "
                             "close: close without an answer")
    args = parser.parse_args(argv)
    passphrase = args.passphrase
    if passphrase is None:
        passphrase = os.environ.get("VANTOR_ANALYTICS_PASSPHRASE", "")
    if not passphrase:
        parser.error("no pass phrase: --passphrase or VANTOR_ANALYTICS_PASSPHRASE")
    try:
        store = Store(args.db)
    except sqlite3.Error as error:
        parser.error(f"{args.db}: {error}")
    server = Collector(args.port, store, passphrase, args.answer)

    def stop(signum, frame):
        server.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    say(f"listening on 127.0.0.1:{server.server_address[1]}")
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        server.stopping.set()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

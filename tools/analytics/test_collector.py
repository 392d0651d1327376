#!/usr/bin/env python3
"""The collector started as its own process on a free port, sent documents built the way the
game builds them (both settings of the encoding switch), and its SQLite file read back.

usage: test_collector.py
"""

import base64
import hashlib
import http.client
import json
import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no caches in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTOR = os.path.join(HERE, "collector.py")
PASSPHRASE = "k3Lo9pQz"
DEVICE_ID = "352099001761481"
IMSI = "460001234567890"
PACKAGE = "com.vantor.game"


# The game's text functions with the switch on, written out from their definitions; the
# vectors below tie them to what the game's C++ produces.
def scramble(text):
    return bytes(b ^ 0x1F for b in text.encode())


def to_encode(text, on):
    return base64.b64encode(scramble(text)).decode() if on else text


def md5_encode(text, on):
    if not on:
        return text
    return base64.b64encode(hashlib.md5(scramble(text)).hexdigest().encode()).decode()


def game_document(on, passphrase=PASSPHRASE, now="1766736000", start_times=("1766736000",),
                  device_id=DEVICE_ID):
    """The upload document in the game's member order, written with a compact writer."""
    check = hashlib.md5(f"{device_id}_{now}******{PACKAGE}******{passphrase}".encode())
    plain = [("post_id", f"{device_id}_{now}"), ("post_device_time", now),
             ("appname", PACKAGE), ("MD5", None), ("os_type", "android"),
             ("os_version", "14"), ("device_id", device_id), ("phone_model", "Desktop"),
             ("operators", ""), ("channel_type", ""), ("channel_id", ""), ("version", "1.0"),
             ("sdk_version", "3"), ("imsi", IMSI), ("device_id_type", "imei"),
             ("access", "wifi"), ("idfv", "zzzz"), ("idfa", ""), ("country", "CN"),
             ("language", "zh"), ("resolution", "450*800"), ("isdebug", "NO"),
             ("time_zone", "GMT+08:00")]
    info = {md5_encode(name, on): check.hexdigest() if name == "MD5" else to_encode(value, on)
            for name, value in plain}
    starts = [{md5_encode("start_time", on): to_encode(t, on)} for t in start_times]
    data = {md5_encode("game_start", on): starts}
    doc = {md5_encode("POST_INFO", on): info, md5_encode("POST_DATA", on): data}
    return json.dumps(doc, separators=(",", ":"))


class Collector:
    """One collector process; stop() ends it and returns its standard output."""

    def __init__(self, db, *args, env_passphrase=PASSPHRASE):
        env = dict(os.environ)
        env.pop("VANTOR_ANALYTICS_PASSPHRASE", None)
        if env_passphrase is not None:
            env["VANTOR_ANALYTICS_PASSPHRASE"] = env_passphrase
        self.proc = subprocess.Popen(
            [sys.executable, COLLECTOR, "--db", db, "--port", "0", *args], env=env,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first = self.proc.stdout.readline()
        prefix = "listening on 127.0.0.1:"
        if not first.startswith(prefix):
            self.proc.kill()
            raise AssertionError(f"first line {first!r}, stderr {self.proc.stderr.read()!r}")
        self.port = int(first[len(prefix):])

    def post(self, body, content_type="application/json; charset=utf-8", timeout=10):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            conn.request("POST", "/upload", body=body.encode(),
                         headers={"Content-Type": content_type})
            answer = conn.getresponse()
            return answer.status, answer.read().decode()
        finally:
            conn.close()

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        out, err = self.proc.communicate(timeout=10)
        return self.proc.returncode, out, err


class CollectorTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.db = os.path.join(self.tmp.name, "events.sqlite")
        self.collectors = []

    def tearDown(self):
        for c in self.collectors:
            if c.proc.poll() is None:
                c.proc.kill()
                c.proc.communicate()
        self.tmp.cleanup()

    def start(self, *args, **kwargs):
        c = Collector(self.db, *args, **kwargs)
        self.collectors.append(c)
        return c

    def rows(self, sql):
        db = sqlite3.connect(self.db)
        try:
            return db.execute(sql).fetchall()
        finally:
            db.close()

    def test_encodings_match_the_games(self):
        # Outputs of the game's simple_encode + Base64 (Classes/storage) and of zrMD5Encode.
        for function, text, expected in [
            (to_encode, "1766736000", "LigpKSgsKS8vLw=="),
            (to_encode, "dev-1234_1766736000", "e3ppMi4tLCtALigpKSgsKS8vLw=="),
            (md5_encode, "POST_INFO", "YTZjY2IxY2EyYTFiNzc3YzlkYWM3MzVhNWM2NjRiZmE="),
            (md5_encode, "start_time", "ZGZlZmEyNDc1NmYxY2U0NWEzYjAzNDIxMGUwZjYxNGI="),
        ]:
            self.assertEqual(function(text, True), expected, text)
            self.assertEqual(function(text, False), text)

    def test_an_accepted_document_stores_its_events_and_answers_0(self):
        starts = ("1766736000", "1766736100", "1766736200", "1766736300")
        mixed = json.loads(game_document(True, start_times=starts[:2]))
        # Events queued while the switch was off, sent in an encoded document.
        mixed[md5_encode("POST_DATA", True)][md5_encode("game_start", True)] += [
            {"start_time": t} for t in starts[2:]]
        for name, body, encoding in [
            ("plain", game_document(False, start_times=starts), "plain"),
            ("encoded", game_document(True, start_times=starts), "encoded"),
            ("mixed", json.dumps(mixed), "encoded"),
        ]:
            with self.subTest(name):
                if os.path.exists(self.db):
                    os.remove(self.db)
                c = self.start()
                self.assertEqual(c.post(body), (200, "0"))
                status, out, _ = c.stop()
                self.assertEqual(status, 0)
                self.assertEqual(
                    self.rows("SELECT kind, start_time, members, device_id, post_id FROM events"
                              " ORDER BY id"),
                    [("game_start", t, json.dumps({"start_time": t}), DEVICE_ID,
                      f"{DEVICE_ID}_1766736000") for t in starts])
                (doc_encoding, info), = self.rows("SELECT encoding, info FROM documents")
                self.assertEqual(doc_encoding, encoding)
                self.assertEqual(json.loads(info)["imsi"], IMSI)
                self.assertEqual(json.loads(info)["time_zone"], "GMT+08:00")
                self.assertIn(f"encoding={encoding}", out)
                self.assertIn("device=***********1481", out)
                self.assertNotIn(DEVICE_ID, out)
                self.assertNotIn(IMSI, out)

    def test_a_refused_document_answers_1_and_stores_nothing(self):
        good = json.loads(game_document(True))
        info = good[md5_encode("POST_INFO", True)]
        wrong_md5 = json.loads(json.dumps(good))
        wrong_md5[md5_encode("POST_INFO", True)][md5_encode("MD5", True)] = "0" * 32
        later = json.loads(json.dumps(good))  # the time changed after the digest was taken
        later[md5_encode("POST_INFO", True)][md5_encode("post_device_time", True)] = \
            to_encode("1766736001", True)
        no_data = {md5_encode("POST_INFO", True): info}
        half_plain = {"POST_INFO": info, md5_encode("POST_DATA", True): {}}
        bad_value = json.loads(json.dumps(good))
        bad_value[md5_encode("POST_DATA", True)][md5_encode("game_start", True)] = [
            {md5_encode("start_time", True): "not base64!"}]
        not_array = json.loads(game_document(False))
        not_array["POST_DATA"]["game_start"] = {"start_time": "1766736000"}
        for name, body, content_type in [
            ("wrong MD5", json.dumps(wrong_md5), None),
            ("wrong pass phrase", game_document(True, passphrase="x3Lo9pQz"), None),
            ("wrong pass phrase, plain", game_document(False, passphrase=""), None),
            ("time changed", json.dumps(later), None),
            ("broken document", game_document(True)[:-3], None),
            ("not an object", "[1,2]", None),
            ("no POST_DATA", json.dumps(no_data), None),
            ("names of both encodings", json.dumps(half_plain), None),
            ("value that does not decode", json.dumps(bad_value), None),
            ("events not an array", json.dumps(not_array), None),
            ("not JSON content", game_document(False), "text/plain"),
        ]:
            with self.subTest(name):
                c = self.start()
                args = {"content_type": content_type} if content_type else {}
                self.assertEqual(c.post(body, **args), (200, "1"))
                _, out, _ = c.stop()
                self.assertIn("refused", out)
                self.assertEqual(self.rows("SELECT COUNT(*) FROM documents"), [(0,)])
                self.assertEqual(self.rows("SELECT COUNT(*) FROM events"), [(0,)])

    def test_answer_modes(self):
        for mode, expected in [("1", (200, "1")), ("empty", (200, "")),
                               ("0", (200, "0"))]:
            with self.subTest(mode):
                c = self.start("--answer", mode)
                self.assertEqual(c.post(game_document(True)), expected)
                c.stop()
                stored = 1 if mode == "0" else 0
                self.assertEqual(self.rows("SELECT COUNT(*) FROM events"), [(stored,)])
                if stored:
                    os.remove(self.db)

        c = self.start("--answer", "close")
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionResetError)):
            c.post(game_document(False))
        self.assertEqual(c.stop()[0], 0)
        self.assertEqual(self.rows("SELECT COUNT(*) FROM events"), [(0,)])

        c = self.start("--answer", "hang")
        with self.assertRaises(TimeoutError):
            c.post(game_document(False), timeout=1.5)
        # A held connection does not keep the collector from stopping.
        self.assertEqual(c.stop()[0], 0)
        self.assertEqual(self.rows("SELECT COUNT(*) FROM events"), [(0,)])

    def test_pass_phrase_option_wins_over_the_environment_and_one_is_needed(self):
        c = self.start("--passphrase", "optionPh", env_passphrase=PASSPHRASE)
        self.assertEqual(c.post(game_document(True)), (200, "1"))
        self.assertEqual(c.post(game_document(True, passphrase="optionPh")), (200, "0"))
        c.stop()

        proc = subprocess.run([sys.executable, COLLECTOR, "--db", self.db, "--port", "0"],
                              env={k: v for k, v in os.environ.items()
                                   if k != "VANTOR_ANALYTICS_PASSPHRASE"},
                              capture_output=True, text=True, timeout=10)
        self.assertEqual(proc.returncode, 2)
        self.assertIn("pass phrase", proc.stderr)


if __name__ == "__main__":
    unittest.main()

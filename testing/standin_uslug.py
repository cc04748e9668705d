#!/usr/bin/env python3
"""Loopback stand-in of the outside services the look-up clients talk to.

Serves HTTPS on 127.0.0.1 with the certificate and key it is given, prints
its port on the first line of stdout and ends by itself after --lifetime
seconds. The routes come from the JSON file --config:

  {"GET /path": {"status": 200, "file": "/abs/file"}              (bytes of a file)
   "GET /path": {"status": 200, "text": "..."}
   "POST /path": [{"contains": "needle", "status": 200, "text": "..."}, ...]}

A POST answers with the first entry whose "contains" is in the body. An
unknown route gets 404. A route with "flood": N answers N bytes as fast as it
can, their length announced only with "announced": true (otherwise until the
connection ends); one with "drip": S answers a byte every S seconds until the
client leaves. Every request is appended to --journal as one JSON
line (method, path, body as text).
"""
import argparse
import json
import os
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

args = None
config = {}
lock = threading.Lock()


def journal(entry):
    # One write of the whole line: a test reads the journal while requests
    # still come, and a line the buffered file wrote in pieces was read cut.
    line = (json.dumps(entry, ensure_ascii=False) + '\n').encode('utf-8')
    with lock:
        fd = os.open(args.journal, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o600)
        try:
            while line:
                line = line[os.write(fd, line):]
        finally:
            os.close(fd)


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *a):
        pass

    def flood(self, route):
        size = int(route['flood'])
        self.send_response(route.get('status', 200))
        self.send_header('Content-Type', 'application/octet-stream')
        if route.get('announced'):
            self.send_header('Content-Length', str(size))
        else:
            self.send_header('Connection', 'close')
            self.close_connection = True
        self.end_headers()
        chunk = b'x' * (1 << 20)
        try:
            while size > 0:
                self.wfile.write(chunk[:size])
                size -= len(chunk)
        except OSError:
            pass

    def drip(self, route):
        self.send_response(route.get('status', 200))
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', '1000000')
        self.end_headers()
        try:
            for _ in range(1000000):
                self.wfile.write(b'x')
                self.wfile.flush()
                time.sleep(float(route['drip']))
        except OSError:
            pass

    def answer(self, route):
        if route is not None and 'flood' in route:
            return self.flood(route)
        if route is not None and 'drip' in route:
            return self.drip(route)
        if route is None:
            status, body, ctype = 404, b'not found', 'text/plain'
        else:
            status = route.get('status', 200)
            ctype = route.get('type', 'application/octet-stream')
            if 'file' in route:
                with open(route['file'], 'rb') as f:
                    body = f.read()
            else:
                body = route.get('text', '').encode(route.get('encoding', 'utf-8'))
        self.send_response(status)
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        journal({'method': 'GET', 'path': self.path, 'agent': self.headers.get('User-Agent', '')})
        self.answer(config.get('GET ' + self.path))

    def do_POST(self):
        n = int(self.headers.get('Content-Length', '0'))
        body = self.rfile.read(n).decode('utf-8', 'replace')
        journal({'method': 'POST', 'path': self.path, 'body': body,
                 'type': self.headers.get('Content-Type', '')})
        route = None
        for r in config.get('POST ' + self.path, []):
            if r.get('contains', '') in body:
                route = r
                break
        self.answer(route)


def end_with_parent():
    """A test that ended without stopping its stand-in (killed, crashed, or
    gone while a case of its ran on) leaves none behind holding its output."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)
    threading.Thread(target=watch, daemon=True).start()


def main():
    global args, config
    p = argparse.ArgumentParser()
    p.add_argument('--cert', required=True)
    p.add_argument('--key', required=True)
    p.add_argument('--config', required=True)
    p.add_argument('--journal', required=True)
    p.add_argument('--lifetime', type=float, default=60)
    args = p.parse_args()
    end_with_parent()
    with open(args.config, encoding='utf-8') as f:
        config = json.load(f)
    server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Timer(args.lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == '__main__':
    main()

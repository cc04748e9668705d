#!/usr/bin/env python3
"""Loopback stand-in of the two tax-number services for the register tests.

HTTPS on 127.0.0.1 with the given certificate; prints its port on the first
line of stdout and ends by itself after --lifetime seconds.

  POST /vies   the checkVat SOAP call; the answer is looked up by country
               code + number in "vies" of --config: {"valid": bool, "name",
               "address"} or "fault"; an unknown number is not valid.
  POST /datasnap/rest/TServerMethods1/getSessionId    any session
  POST /datasnap/rest/TServerMethods1/getDataByDate   the row of "rejestr"
               for the NIP (second parameter), no row when unknown, or
               HTTP 500 when the entry is "error", a page that is no
               JSON when it is "garbage".

Every request's key ("VIES DE123", "REJESTR 525...") goes to --journal.
"""
import argparse
import json
import os
import re
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape

args = None
config = {}
lock = threading.Lock()

ENV = ('<?xml version="1.0" encoding="UTF-8"?>'
       '<env:Envelope xmlns:env="http://schemas.xmlsoap.org/soap/envelope/"><env:Body>%s</env:Body></env:Envelope>')
TYPES = 'urn:ec.europa.eu:taxud:vies:services:checkVat:types'


def note(key):
    with lock:
        with open(args.journal, 'a', encoding='utf-8') as f:
            f.write(key + '\n')


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *a):
        pass

    def reply(self, status, body, ctype):
        data = body.encode('utf-8')
        self.send_response(status)
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', '0'))).decode('utf-8', 'replace')
        if self.path == '/vies':
            return self.vies(body)
        if self.path.startswith('/datasnap/rest/TServerMethods1/'):
            return self.rejestr(self.path.rsplit('/', 1)[1], json.loads(body).get('_parameters', []))
        self.reply(404, 'not found', 'text/plain')

    def vies(self, body):
        kraj = re.search(r'countryCode>([^<]*)<', body)
        numer = re.search(r'vatNumber>([^<]*)<', body)
        key = (kraj.group(1) if kraj else '') + (numer.group(1) if numer else '')
        note('VIES ' + key)
        entry = config.get('vies', {}).get(key, {'valid': False})
        if entry == 'fault':
            return self.reply(500, ENV % '<env:Fault><faultcode>env:Server</faultcode>'
                              '<faultstring>MS_UNAVAILABLE</faultstring></env:Fault>', 'text/xml')
        parts = ['<ns2:countryCode>%s</ns2:countryCode>' % escape(key[:2]),
                 '<ns2:vatNumber>%s</ns2:vatNumber>' % escape(key[2:]),
                 '<ns2:requestDate>2024-05-06+02:00</ns2:requestDate>',
                 '<ns2:valid>%s</ns2:valid>' % ('true' if entry.get('valid') else 'false')]
        for tag in ('name', 'address'):
            if tag in entry:
                parts.append('<ns2:%s>%s</ns2:%s>' % (tag, escape(entry[tag]), tag))
        self.reply(200, ENV % ('<ns2:checkVatResponse xmlns:ns2="%s">%s</ns2:checkVatResponse>'
                               % (TYPES, ''.join(parts))), 'text/xml')

    def rejestr(self, method, params):
        if method == 'getSessionId':
            return self.reply(200, json.dumps({'result': ['sesja']}), 'application/json')
        nip = params[1] if len(params) > 1 else ''
        note('REJESTR ' + nip)
        entry = config.get('rejestr', {}).get(nip)
        if entry == 'error':
            return self.reply(500, json.dumps({'error': 'awaria serwera'}), 'application/json')
        if entry == 'garbage':
            return self.reply(200, '<html>not json</html>', 'text/html')
        rows = [entry] if entry else []
        self.reply(200, json.dumps({'result': [rows]}, ensure_ascii=False), 'application/json')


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
    for a in ('--cert', '--key', '--config', '--journal'):
        p.add_argument(a, required=True)
    p.add_argument('--lifetime', type=float, default=120)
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

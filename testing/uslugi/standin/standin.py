#!/usr/bin/env python3
"""Loopback stand-in of the ministry's services for the library's tests.

Serves HTTPS on 127.0.0.1 with the certificate it is given, prints the port
it got on the first line of stdout and ends by itself after --lifetime
seconds. Every request is appended as one JSON line to --journal; the
behaviour of the routes is scripted by the JSON file --config (its "files"
serve fixed texts by path). The JPK upload's documents are opened as the
gateway opens them and kept under received/<reference>/ beside the journal.
With --scripts-on-stdin, each line read from stdin makes it take --config
again as a stand-in started anew would (its journal and received documents
emptied, its counts from zero, its lifetime from now), on the same port, and
answer "ok" on stdout once it has.

Outside tools are started with argument lists, never through a shell.
"""
import argparse
import base64
import hashlib
import json
import os
import re
import shutil
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

NS_UP = '{http://e-dokumenty.mf.gov.pl}'
NS_GATE = 'https://bramka.e-deklaracje.mf.gov.pl/xsd'
NS_SOAP = 'http://schemas.xmlsoap.org/soap/envelope/'
SUKCES = 'Podmiot o podanym identyfikatorze podatkowym NIP jest zarejestrowany jako podatnik VAT czynny'

args = None
config = {}
lock = threading.Lock()
state = {}
lifetime = None


def fresh_state():
    state.clear()
    state.update({'uploads': {}, 'status_calls': {}, 'ref': 0, 'stalled': 0})


fresh_state()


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


def gate_op(body):
    """The operation a SOAP request to the e-declaration gateway names."""
    return gate_fields(body).get('op')


def gate_fields(body):
    """The operation and its fields (the document left out), as the journal
    notes a request of the e-declaration gateway."""
    try:
        req = ET.fromstring(body).find('{%s}Body' % NS_SOAP)[0]
    except Exception:
        return {}
    return {'op': req.tag.split('}', 1)[1],
            'fields': {c.tag.split('}', 1)[1]: (c.text or '') for c in req if not c.tag.endswith('}document')}}


def run(argv, data=None):
    return subprocess.run(argv, input=data, capture_output=True, timeout=20)


def check_envelope(body):
    """Returns (key, parts, problem)."""
    with tempfile.TemporaryDirectory() as tmp:
        env = os.path.join(tmp, 'env.xml')
        with open(env, 'wb') as f:
            f.write(body)
        root = ET.fromstring(body)
        signed = False
        if root.tag == '{http://www.w3.org/2000/09/xmldsig#}Signature':
            # An enveloping signature: the envelope sits in its ds:Object.
            signed = True
            root = root.find('.//' + NS_UP + 'InitUpload')
            if root is None:
                return None, None, 'no InitUpload in the signature'
        elif root.tag != NS_UP + 'InitUpload':
            return None, None, 'root is not InitUpload'
        signed = signed or root.find('{http://www.w3.org/2000/09/xmldsig#}Signature') is not None
        if config.get('require_signature', True) and not signed:
            if root.find(NS_UP + 'AuthData') is None:
                return None, None, 'neither signature nor AuthData'
        if signed:
            r = run(['xmlsec1', '--verify', '--trusted-pem', args.trusted_ca,
                     '--id-attr:Id', 'http://uri.etsi.org/01903/v1.3.2#:SignedProperties',
                     '--id-attr:Id', 'http://www.w3.org/2000/09/xmldsig#:Object', env])
            if r.returncode != 0:
                return None, None, 'signature not verified: ' + r.stderr.decode(errors='replace')[-300:]
        wrapped = base64.b64decode(root.find(NS_UP + 'EncryptionKey').text)
        wrapped_file = os.path.join(tmp, 'key.bin')
        with open(wrapped_file, 'wb') as f:
            f.write(wrapped)
        r = run(['openssl', 'pkeyutl', '-decrypt', '-inkey', args.wrap_key,
                 '-pkeyopt', 'rsa_padding_mode:pkcs1', '-in', wrapped_file])
        if r.returncode != 0 or len(r.stdout) != 32:
            return None, None, 'key not unwrapped'
        parts = []
        for doc in root.find(NS_UP + 'DocumentList'):
            fs = doc.find(NS_UP + 'FileSignatureList/' + NS_UP + 'FileSignature')
            iv = doc.find(NS_UP + 'FileSignatureList/' + NS_UP + 'Encryption/' + NS_UP + 'AES/' + NS_UP + 'IV').text
            parts.append({'file': fs.find(NS_UP + 'FileName').text,
                          'md5': fs.find(NS_UP + 'HashValue').text,
                          'length': int(fs.find(NS_UP + 'ContentLength').text),
                          'iv': iv, **document_of(doc)})
        return r.stdout, parts, None


def document_of(doc):
    """What the envelope says of the file before it was zipped and encrypted."""
    return {'document': doc.find(NS_UP + 'FileName').text,
            'document_length': int(doc.find(NS_UP + 'ContentLength').text),
            'document_sha256': doc.find(NS_UP + 'HashValue').text}


def open_part(key, part, body):
    """The document of one uploaded part, as the gateway reads it: decrypted
    with the unwrapped key and the part's IV (AES-256-CBC, PKCS#7), unzipped,
    and checked against the envelope's length and SHA-256; (bytes, problem)."""
    import io
    import zipfile
    iv = base64.b64decode(part['iv'])
    r = run(['openssl', 'enc', '-d', '-aes-256-cbc', '-K', key.hex(), '-iv', iv.hex()], body)
    if r.returncode != 0:
        return None, 'part not decrypted: ' + r.stderr.decode(errors='replace')[-200:]
    try:
        with zipfile.ZipFile(io.BytesIO(r.stdout)) as z:
            names = z.namelist()
            if len(names) != 1:
                return None, 'the archive holds %d files' % len(names)
            data = z.read(names[0])
    except zipfile.BadZipFile as e:
        return None, 'part is not a zip archive: %s' % e
    if names[0] != part['document']:
        return None, 'the archive holds %s, the envelope names %s' % (names[0], part['document'])
    if len(data) != part['document_length'] or \
            base64.b64encode(hashlib.sha256(data).digest()).decode() != part['document_sha256']:
        return None, 'document length or SHA-256 differs from the envelope'
    return data, None


def keep_received(ref, up):
    """Writes each received document, opened, to the folder beside the
    journal (received/<ref>/<file name>); None, or why it could not be opened."""
    folder = os.path.join(os.path.dirname(os.path.abspath(args.journal)), 'received', ref)
    os.makedirs(folder, exist_ok=True)
    names = []
    for part, body in zip(up['parts'], up.get('bodies', [])):
        data, problem = open_part(up['key'], part, body)
        if problem:
            return problem
        names.append(os.path.basename(part['document']))
        with open(os.path.join(folder, names[-1]), 'wb') as f:
            f.write(data)
    # not a 'check': those are the problems a test looks for
    journal({'received': ref, 'documents': names})
    return None


def verify_signature(doc):
    """None when the XAdES signature of doc verifies, else why not."""
    with tempfile.TemporaryDirectory() as tmp:
        sig = os.path.join(tmp, 'doc.sig')
        with open(sig, 'wb') as f:
            f.write(doc)
        r = run(['xmlsec1', '--verify', '--trusted-pem', args.trusted_ca,
                 '--id-attr:Id', 'http://uri.etsi.org/01903/v1.3.2#:SignedProperties',
                 '--id-attr:Id', 'http://www.w3.org/2000/09/xmldsig#:Object', sig])
        if r.returncode != 0:
            return 'signature not verified: ' + r.stderr.decode(errors='replace')[-300:]
    return None


def on_take():
    """"on_take": what befalls posto's working folder the moment the gateway
    takes a document, before it answers: "fill" grows that file until its
    file system is full, "readonly" takes the write permission of that
    folder and of every folder under it."""
    take = config.get('on_take') or {}
    if 'readonly' in take:
        for root, _, _ in os.walk(take['readonly']):
            os.chmod(root, 0o500)
    if 'fill' in take:
        block = b'x' * 65536
        with open(take['fill'], 'ab', buffering=0) as f:
            size = len(block)
            while size:
                try:
                    f.write(block[:size])
                except OSError:  # full: smaller blocks for the last page
                    size //= 2


def hostile(kind, open_tag, resp):
    """A hostile form of the gateway's answer: (DTD, opening tag of the
    response element, its content), the texts of refId, statusOpis and upo
    an entity where the form declares one. 'laughs' nests internal entities ten to a level,
    'external' names a file of this machine, 'dtd' is a declaration alone,
    'deep' nests 100 000 elements in the description, 'attributes' gives the
    response element 100 000 of them, 'long' gives the description 70 000
    characters."""
    fields = re.sub(r'(<ns:(refId|statusOpis|upo)>).*?(</ns:\2>)', r'\1&e;\3', resp)
    if kind == 'laughs':
        ents = ['<!ENTITY a0 "%s">' % ('ha' * 500)] + \
            ['<!ENTITY a%d "%s">' % (i, ('&a%d;' % (i - 1)) * 10) for i in range(1, 6)] + ['<!ENTITY e "&a5;">']
        return '<!DOCTYPE soapenv:Envelope [%s]>' % ''.join(ents), open_tag, fields
    if kind == 'external':
        return '<!DOCTYPE soapenv:Envelope [<!ENTITY e SYSTEM "file:///etc/hostname">]>', open_tag, fields
    if kind == 'dtd':
        return '<!DOCTYPE soapenv:Envelope>', open_tag, resp
    if kind == 'deep':
        n = 100000
        return '', open_tag, resp.replace('</ns:statusOpis>', '<a>' * n + '</a>' * n + '</ns:statusOpis>')
    if kind == 'long':
        return '', open_tag, re.sub(r'<ns:statusOpis>.*?</ns:statusOpis>',
                                    '<ns:statusOpis>' + 'x' * 70000 + '</ns:statusOpis>', resp)
    if kind == 'attributes':
        return '', open_tag[:-1] + ''.join(' a%d="x"' % i for i in range(100000)) + '>', resp
    raise ValueError('unknown hostile answer ' + kind)


def utf7(text):
    """The text in UTF-7 as a hostile sender writes it: every character but
    letters, digits and spaces shifted into base64, no '<' byte left."""
    out = []
    for c in text:
        if c.isascii() and (c.isalnum() or c == ' '):
            out.append(c)
        else:
            out.append('+' + base64.b64encode(c.encode('utf-16-be')).decode().rstrip('=') + '-')
    return ''.join(out)


def hostile_json(kind, answer, field):
    """A hostile form of a JSON answer (a dict): 'deep' adds a member nested
    100 000 arrays deep, 'long' makes `field` 70 000 characters long,
    'huge' 4 MB and one byte."""
    if kind == 'deep':
        n = 100000
        return json.dumps(answer)[:-1] + ', "Nested": ' + '[' * n + ']' * n + '}'
    if kind in ('long', 'huge'):
        return json.dumps(dict(answer, **{field: 'x' * (70000 if kind == 'long' else 4 * 1024 * 1024 + 1)}))
    raise ValueError('unknown hostile answer ' + kind)


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *a):
        pass

    def finish(self):
        try:
            super().finish()
        except OSError:  # a connection the script reset
            pass

    def reply(self, status, body=b'', ctype='application/json', headers=()):
        if isinstance(body, str):
            body = body.encode('utf-8')
        self.send_response(status)
        if ctype:
            self.send_header('Content-Type', ctype)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Connection', 'close')
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def location(self):
        # "location": where a scripted refusal (a redirect) points the caller
        return [('Location', config['location'])] if 'location' in config else []

    def body(self):
        n = int(self.headers.get('Content-Length') or 0)
        return self.rfile.read(n) if n else b''

    def record(self, body, **extra):
        entry = {'method': self.command, 'path': self.path,
                 'headers': [[k, v] for k, v in self.headers.items()],
                 'length': len(body)}
        entry.update(extra)
        journal(entry)

    def do_GET(self):
        self.dispatch(b'')

    def do_POST(self):
        self.dispatch(self.body())

    def do_PUT(self):
        self.dispatch(self.body())

    def stall(self, path, body):
        """A stalled gateway: the first `times` requests whose path starts with
        `path` are read whole and then never answered ('silent'), answered
        a byte at a time, too slowly to end and too often to time out
        ('trickle'), or answered at once with `size` bytes ('flood'; their
        length announced with `announced`, else the body ends with the
        connection). True when this request was one of them."""
        st = config.get('stall')
        if not st or not path.startswith(st.get('path', '/')):
            return False
        # ("op": only that operation of the e-declaration gateway stalls)
        if st.get('op') and gate_op(body) != st['op']:
            return False
        with lock:
            if state['stalled'] >= st.get('times', 1):
                return False
            state['stalled'] += 1
        if st.get('mode') == 'until':
            # held until the test makes the file `until` (within the
            # stand-in's lifetime), then served as ever: a late answer. The
            # journal notes the hold apart, the request once, as served.
            journal({'stalled': 'until', 'held': path})
            while not os.path.exists(st['until']):
                time.sleep(0.05)
            return False
        extra = gate_fields(body) if path == '/uslugi/dokumenty' else {}
        if path == '/api/Storage/FinishUpload':
            # (the upload it would finish, for the test to know it by)
            try:
                extra = {'json': json.loads(body)}
            except ValueError:
                pass
        self.record(body, stalled=st.get('mode', 'silent'), **extra)
        if st.get('mode') == 'flood':
            try:
                self.send_response(200)
                self.send_header('Content-Type', 'application/json')
                if st.get('announced'):
                    self.send_header('Content-Length', str(st['size']))
                self.send_header('Connection', 'close')
                self.end_headers()
                block = b' ' * 65536
                left = st['size']
                while left > 0:
                    self.wfile.write(block[:min(left, len(block))])
                    left -= len(block)
                self.wfile.flush()
            except OSError:  # the caller gave up
                pass
        elif st.get('mode') == 'trickle':
            try:
                self.send_response(200)
                self.send_header('Content-Type', 'application/json')
                self.send_header('Content-Length', '1000000')
                self.end_headers()
                while True:
                    self.wfile.write(b' ')
                    self.wfile.flush()
                    threading.Event().wait(0.2)
            except OSError:  # the caller gave up
                pass
        else:
            threading.Event().wait()
        self.close_connection = True
        return True

    def dispatch(self, body):
        path = urllib.parse.urlsplit(self.path).path
        if self.stall(path, body):
            return
        try:
            if path == '/api/Storage/InitUploadSigned':
                return self.init_upload(body)
            if path.startswith('/blob/'):
                return self.put_blob(path[len('/blob/'):], body)
            if path == '/api/Storage/FinishUpload':
                return self.finish_upload(body)
            if path.startswith('/api/Storage/Status/'):
                return self.status(urllib.parse.unquote(path[len('/api/Storage/Status/'):]))
            if path == '/uslugi/dokumenty':
                return self.gate(body)
            if path == '/jpkmicro/UploadJPK':
                return self.micro_upload(body)
            if path.startswith('/jpkmicro/Status/'):
                return self.micro_status(urllib.parse.unquote(path[len('/jpkmicro/Status/'):]))
            if path.startswith('/_/'):
                return self.portal(path, body)
            if path in config.get('files', {}):
                return self.static_file(path)
            self.record(body)
            self.reply(404, '{"Message":"no route"}')
        except Exception as e:  # a test failure, not a crash of the stand-in
            self.record(body, error=repr(e))
            self.reply(500, json.dumps({'Message': 'stand-in error: ' + repr(e)}))

    # --- JPK upload -------------------------------------------------------
    def init_upload(self, body):
        query = urllib.parse.urlsplit(self.path).query
        self.record(body, query=query)
        if 'init_status' in config:
            return self.reply(config['init_status'], config.get('init_body', '{"Message":"odrzucono"}'),
                              headers=self.location())
        key, parts, problem = check_envelope(body)
        if problem:
            journal({'check': problem})
            return self.reply(400, json.dumps({'Message': problem}))
        with lock:
            # ("ref_start": a later gateway's references follow an earlier one's)
            if state['ref'] == 0:
                state['ref'] = config.get('ref_start', 0)
            state['ref'] += 1
            ref = 'REF-%04d' % state['ref']
            state['uploads'][ref] = {'key': key, 'parts': parts, 'stored': []}
        answer = {'ReferenceNumber': ref, 'TimeoutInSec': 900}
        if not config.get('no_list'):
            host = '127.0.0.1:%d' % self.server.server_address[1]
            lst = []
            for i, p in enumerate(parts):
                blob = '%s-%d' % (ref, i)
                scheme = config.get('url_scheme', 'https')
                name = config.get('file_name_override', p['file'])
                lst.append({'BlobName': blob, 'FileName': name,
                            'Url': '%s://%s/blob/%s?sig=TAJNY-TOKEN' % (scheme, host, blob),
                            'Method': 'PUT',
                            'HeaderList': [{'Key': 'Content-MD5', 'Value': p['md5']},
                                           {'Key': 'x-ms-blob-type', 'Value': 'BlockBlob'}]})
            answer['RequestToUploadFileList'] = lst
        if 'init_hostile' in config:
            return self.reply(200, hostile_json(config['init_hostile'], answer, 'ReferenceNumber'))
        self.reply(200, json.dumps(answer))

    def put_blob(self, blob, body):
        self.record(body, blob=blob)
        ref, idx = blob.rsplit('-', 1)
        up = state['uploads'].get(ref)
        md5 = base64.b64encode(hashlib.md5(body).digest()).decode()
        problem = None
        if up is None:
            problem = 'unknown upload'
        else:
            part = up['parts'][int(idx)]
            if self.headers.get('Content-MD5') != md5 or part['md5'] != md5 or part['length'] != len(body):
                problem = 'part digest or length differs'
            elif len(up['stored']) != int(idx):
                problem = 'parts out of order'
        if problem:
            journal({'check': problem})
            return self.reply(400, json.dumps({'Message': problem}))
        up['stored'].append(blob)
        up.setdefault('bodies', []).append(body)
        self.reply(config.get('part_status', 201), '', headers=self.location())

    def finish_upload(self, body):
        self.record(body, json=json.loads(body))
        req = json.loads(body)
        up = state['uploads'].get(req.get('ReferenceNumber'))
        if up is None or req.get('AzureBlobNameList') != up['stored'] or \
                len(up['stored']) != len(up['parts']):
            journal({'check': 'finish list differs'})
            return self.reply(400, json.dumps({'Message': 'finish list differs'}))
        problem = keep_received(req.get('ReferenceNumber'), up)
        if problem:
            journal({'check': problem})
            return self.reply(400, json.dumps({'Message': problem}))
        on_take()
        self.reply(config.get('finish_status', 200), '', headers=self.location())

    def status(self, ref):
        self.record(b'', ref=ref)
        if 'status_delay' in config:
            # A stalled answer: the caller's window must stay alive meanwhile.
            threading.Event().wait(config['status_delay'])
        if 'status_http' in config:
            return self.reply(config['status_http'], config.get('status_body', ''))
        with lock:
            n = state['status_calls'].get(ref, 0)
            state['status_calls'][ref] = n + 1
        # ("status_by_ref": the script of one upload's reference, the
        # default one for the others)
        script = config.get('status_by_ref', {}).get(ref) or config.get('status_script', [120, 200])
        code = script[min(n, len(script) - 1)]
        if code == 'garbage':
            return self.reply(200, 'to nie jest JSON', 'text/plain')
        answer = {'Code': code, 'Description': config.get('status_description', 'Opis statusu %d' % code),
                  'Details': config.get('status_details', '')}
        if code == 200:
            # a receipt of whichever upload is asked for: its number in place
            # of the marker
            answer['Upo'] = config.get('upo', '<Potwierdzenie>zażółć gęślą jaźń</Potwierdzenie>') \
                .replace('{NumerReferencyjny}', ref)
        if 'status_hostile' in config:
            kind, field = config['status_hostile']
            return self.reply(200, hostile_json(kind, answer, field))
        self.reply(200, json.dumps(answer, ensure_ascii=config.get('ascii_json', True)))

    # --- e-Deklaracje gateway --------------------------------------------
    def gate(self, body):
        action = self.headers.get('soapAction') or ''
        root = ET.fromstring(body)
        req = root.find('{%s}Body' % NS_SOAP)[0]
        op = req.tag.split('}', 1)[1]
        fields = {c.tag.split('}', 1)[1]: (c.text or '') for c in req}
        ns_ok = req.tag.startswith('{%s}' % NS_GATE) and all(c.tag.startswith('{%s}' % NS_GATE) for c in req)
        self.record(body, soapAction=action, op=op, fields={k: v for k, v in fields.items() if k != 'document'},
                    document_b64=fields.get('document', ''), ns_ok=ns_ok)
        if action.strip('"') != 'urn:' + op or not ns_ok:
            return self.soap_fault('bad soapAction or namespace')
        if config.get('soap_fault'):
            return self.soap_fault(config['soap_fault'])
        if 'gate_http' in config:
            # the gateway's HTTP answer without SOAP (a redirect among them)
            return self.reply(config['gate_http'], '', 'text/html', headers=self.location())
        fail = config.get('upo_failure')
        if op == 'requestUPO' and fail:
            # the receipt question fails after the gateway took the document:
            # an HTTP status without SOAP, a reset connection, or a body that
            # is no answer of the gateway
            if fail.get('reset'):
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
                self.connection.close()
                self.close_connection = True
                return None
            if 'http' in fail:
                return self.reply(fail['http'], fail.get('body', ''), 'text/html', headers=self.location())
            return self.reply(200, fail.get('body', ''), 'text/xml; charset=UTF-8')
        if op in ('sendDocument', 'sendUnsignDocument'):
            doc = base64.b64decode(fields['document'])
            if op == 'sendDocument' and config.get('gate_verify_signature'):
                # As the gateway does: a signed document whose signature does
                # not verify against the trusted CA is refused.
                problem = verify_signature(doc)
                journal({'check': problem or 'signature verified', 'op': op})
                if problem:
                    return self.soap_fault(problem)
            on_take()
            # ("gate_send_status": the status the gateway gives a document it took)
            ref = hashlib.md5(doc).hexdigest()
            if config.get('gate_ref_unique'):
                # ("gate_ref_unique": each filing a number of its own, as the
                # gateway gives it, also to one document sent twice)
                with lock:
                    state['ref'] += 1
                    ref = ref[:28] + '%04d' % state['ref']
            resp = ('<ns:refId>%s</ns:refId><ns:status>%s</ns:status><ns:statusOpis>Dokument w trakcie przetwarzania, %d bajtów</ns:statusOpis>'
                    % (ref, config.get('gate_send_status', 300), len(doc)))
        elif op == 'requestUPO':
            # Like the gateway, the receipt comes only with the end of processing.
            status = config.get('gate_status', '200')
            done = status.strip() == '200' or not status.strip().lstrip('-').isdigit()
            # (the marker {NumerReferencyjny} becomes the number asked for)
            upo = '' if fields.get('refId') == 'PUSTE' or not done else \
                '<![CDATA[%s]]>' % config.get('gate_upo', '<Potwierdzenie>Łódź zażółć</Potwierdzenie>') \
                .replace('{NumerReferencyjny}', fields.get('refId', ''))
            opis = 'Przetwarzanie dokumentu zakończone poprawnie' if done else \
                'Dokument w trakcie przetwarzania, sprawdź wynik następnej weryfikacji dokumentu'
            resp = ('<ns:upo>%s</ns:upo><ns:status>%s</ns:status><ns:statusOpis>%s</ns:statusOpis>'
                    % (upo, status, opis))
        else:
            return self.soap_fault('unknown operation')
        dtd, open_tag = '', '<ns:%sResponse xmlns:ns="%s">' % (op, NS_GATE)
        # ("utf7_<form>": that form, the envelope declared and written in UTF-7)
        kind = config.get('gate_hostile', '')
        w_utf7 = kind.startswith('utf7_')
        # shapes no parser reads as the envelope: a blank before the
        # declaration, version 1.1, the envelope cut short, another document
        if kind in ('blanks', 'version11', 'cut', 'not_soap'):
            env = ('<soapenv:Envelope xmlns:soapenv="%s"><soapenv:Body>%s%s</ns:%sResponse></soapenv:Body>'
                   '</soapenv:Envelope>' % (NS_SOAP, open_tag, resp, op))
            text = {'blanks': ' <?xml version="1.0" encoding="UTF-8"?>' + env,
                    'version11': '<?xml version="1.1" encoding="UTF-8"?>' + env,
                    'cut': '<?xml version="1.0" encoding="UTF-8"?>' + env[:len(env) // 2],
                    'not_soap': '<?xml version="1.0" encoding="UTF-8"?><inny/>'}[kind]
            return self.reply(200, text, 'text/xml; charset=UTF-8')
        if kind:
            dtd, open_tag, resp = hostile(kind[5:] if w_utf7 else kind, open_tag, resp)
        env = ('%s<soapenv:Envelope xmlns:soapenv="%s"><soapenv:Body>'
               '%s%s</ns:%sResponse></soapenv:Body></soapenv:Envelope>'
               % (dtd, NS_SOAP, open_tag, resp, op))
        if w_utf7:
            return self.reply(200, '<?xml version="1.0" encoding="UTF-7"?>' + utf7(env), 'text/xml; charset=UTF-7')
        self.reply(200, '<?xml version="1.0" encoding="UTF-8"?>' + env, 'text/xml; charset=UTF-8')

    def soap_fault(self, text):
        env = ('<?xml version="1.0" encoding="UTF-8"?><soapenv:Envelope xmlns:soapenv="%s"><soapenv:Body>'
               '<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>%s</faultstring></soapenv:Fault>'
               '</soapenv:Body></soapenv:Envelope>' % (NS_SOAP, text))
        self.reply(500, env, 'text/xml; charset=UTF-8')

    # --- JPK micro ---------------------------------------------------------
    def micro_upload(self, body):
        ctype = self.headers.get('Content-Type') or ''
        self.record(body, content_type=ctype, text=body.decode('utf-8', errors='replace'))
        if ctype != 'multipart/related; boundary=jpkmicro':
            return self.reply(400, json.dumps({'Code': 400, 'Message': 'bad content type'}))
        if 'micro_status' in config:
            return self.reply(config['micro_status'], config.get('micro_body', ''),
                              config.get('micro_ctype', 'application/json'))
        answer = json.dumps({'ReferenceNumber': 'MICRO-1', 'Code': 200})
        if 'micro_hostile' in config:
            answer = hostile_json(config['micro_hostile'], json.loads(answer), 'ReferenceNumber')
        if config.get('micro_plain_json'):
            return self.reply(200, answer)
        mp = ('--jpkmicro\r\nContent-Type: text/plain\r\n\r\nnic\r\n'
              '--jpkmicro\r\nContent-Type: application/JSON\r\n\r\n%s\r\n--jpkmicro--\r\n' % answer)
        self.reply(200, mp, 'multipart/related; boundary=jpkmicro')

    def micro_status(self, ref):
        self.record(b'', ref=ref)
        if 'micro_status_body' in config:
            return self.reply(200, config['micro_status_body'])
        answer = {'Code': 200, 'Description': 'Przetworzono'}
        if ref != 'BEZ-UPO':
            answer['Upo'] = '<Potwierdzenie>Gdańsk ąę</Potwierdzenie>'
        if 'micro_status_hostile' in config:
            kind, field = config['micro_status_hostile']
            return self.reply(200, hostile_json(kind, answer, field))
        self.reply(200, json.dumps(answer))

    # --- plain files (the bank's table list and tables) -------------------
    def static_file(self, path):
        self.record(b'')
        self.reply(200, config['files'][path], 'text/plain; charset=utf-8')

    # --- VAT-payer portal -------------------------------------------------
    def portal(self, path, body):
        form = urllib.parse.parse_qs(body.decode('utf-8'), keep_blank_values=True) if body else {}
        cookie = self.headers.get('Cookie') or ''
        self.record(body, form={k: v[0] for k, v in form.items()}, cookie=cookie)
        if path == '/_/':
            return self.reply(200, '<html></html>', 'text/html',
                              [('Fast-Ver-Last', 'T1'), ('Fast-Ver-Source', 'S1'),
                               ('Set-Cookie', 'sesja=abc; Path=/')])
        if 'sesja=abc' not in cookie:
            return self.reply(403, 'no session', 'text/plain')
        if path == '/_/ExecuteAction':
            if form.get('ACTION__') != ['1005'] or form.get('FAST_VERLAST__') != ['T1'] or \
                    form.get('FAST_VERLAST_SOURCE__') != ['S1']:
                return self.reply(400, 'bad form', 'text/plain')
            return self.reply(200, 'ok', 'text/plain', [('Fast-Ver-Last', 'T2'), ('Fast-Ver-Source', 'S2')])
        if path == '/_/EventOccurred':
            if form.get('FAST_VERLAST__') != ['T2'] or form.get('FAST_VERLAST_SOURCE__') != ['S2'] or \
                    form.get('b-6') != ['NIP'] or form.get('EVENT__') != ['b-8']:
                return self.reply(400, 'bad form', 'text/plain')
            nip = form.get('b-7', [''])[0]
            sentences = config.get('portal', {})
            sentence = sentences.get(nip, SUKCES)
            hostile = config.get('portal_hostile')
            if hostile == 'long':
                sentence = 'x' * 70000
            html = ('<div><span id="caption1_b-3">Wynik</span><span id="caption2_b-3">%s</span></div>'
                    % sentence)
            if hostile == 'deep':
                # the verdict inside 100 000 nested elements
                html = '<!DOCTYPE html><html><body>' + '<div>' * 100000 + html + '</div>' * 100000
            if hostile == 'deep_json':
                return self.reply(200, hostile_json('deep', {'html': html}, None))
            return self.reply(200, json.dumps({'html': html}))
        self.reply(404, '', 'text/plain')


def end_with_parent():
    """A test that ended without stopping its stand-in (killed, crashed, or
    gone while a case of its ran on) leaves none behind holding its output."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)
    threading.Thread(target=watch, daemon=True).start()


def live_until_lifetime():
    """Ends the stand-in --lifetime seconds from now (from its last script)."""
    global lifetime
    if lifetime is not None:
        lifetime.cancel()
    lifetime = threading.Timer(args.lifetime, lambda: os._exit(0))
    lifetime.daemon = True
    lifetime.start()


def load_config():
    global config
    config = {}
    if args.config:
        with open(args.config, encoding='utf-8') as f:
            config = json.load(f)


def take_scripts():
    """--scripts-on-stdin: a line on stdin is a new script in --config. The
    test gives it only between its cases, with nothing of its own in flight."""
    for _ in sys.stdin:
        with lock:
            load_config()
            fresh_state()
            os.close(os.open(args.journal, os.O_WRONLY | os.O_TRUNC | os.O_CREAT, 0o600))
            shutil.rmtree(os.path.join(os.path.dirname(os.path.abspath(args.journal)), 'received'),
                          ignore_errors=True)
            live_until_lifetime()
        print('ok', flush=True)


def main():
    global args
    p = argparse.ArgumentParser()
    p.add_argument('--cert', required=True)
    p.add_argument('--key', required=True)
    p.add_argument('--trusted-ca', required=True)
    p.add_argument('--wrap-key', required=True)
    p.add_argument('--journal', required=True)
    p.add_argument('--config')
    p.add_argument('--lifetime', type=float, default=60)
    p.add_argument('--scripts-on-stdin', action='store_true')
    args = p.parse_args()
    end_with_parent()
    load_config()
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(args.cert, args.key)
    server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    live_until_lifetime()
    print(server.server_address[1], flush=True)
    if args.scripts_on_stdin:
        threading.Thread(target=take_scripts, daemon=True).start()
    server.serve_forever()


if __name__ == '__main__':
    main()

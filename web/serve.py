#!/usr/bin/env python3
"""Serves roseplot's page from its build folder on localhost.

    python3 serve.py [--port PORT] [--bind ADDRESS] DIRECTORY

Each file goes out compressed as the build has left it beside it: NAME.br
to a browser that takes brotli, else NAME.gz to one that takes gzip. A
file asked for with its version (NAME?v=..., as the page names its scripts
and the core) may be kept by the browser for a year, since another version
has another address; anything else is checked again on every load (an
ETag, answered with 304 Not Modified).
The headers of a path in the folder's _headers file, as static hosts such
as Netlify and Cloudflare Pages read it, go with its answer: the build
names the core there, so that the browser fetches it at once.
A request whose path cannot name a file (a NUL in it, say) is answered
with 400 Bad Request and said on the standard error; a request line may
be as long as a browser sends (2 MiB), so that a long address reaches the
page, which says what it makes of it.
Port 0 takes a free port. The page's address is printed on the first line
of the standard output."""

import argparse
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.md': 'text/plain; charset=utf-8',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.webmanifest': 'application/manifest+json',
}
# The encodings, the one preferred first, and the ending of each one's file.
ENCODINGS = {'br': '.br', 'gzip': '.gz'}
KEPT = 'public, max-age=31536000, immutable'
# The longest request line read: Chromium's longest address.
LONGEST_REQUEST_LINE = 2 * 1024 * 1024
CHECKED = 'no-cache'


class PageHandler(http.server.BaseHTTPRequestHandler):
    server_version = 'roseplot-page'
    protocol_version = 'HTTP/1.1'
    # The headers and the body are written apart: without this the body
    # would wait for the browser's delayed acknowledgement of the headers.
    disable_nagle_algorithm = True

    def handle(self):
        try:
            super().handle()
        except ConnectionError:
            # The browser went away in the middle of an answer (a page
            # closed, a fetch given up): there is no one left to answer.
            self.close_connection = True

    def handle_one_request(self):
        # As the standard handler's, but for the request line's length.
        try:
            self.raw_requestline = self.rfile.readline(LONGEST_REQUEST_LINE + 1)
            if len(self.raw_requestline) > LONGEST_REQUEST_LINE:
                self.requestline = self.request_version = self.command = ''
                self.send_error(414, 'URI Too Long')
                return
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            method = getattr(self, 'do_' + self.command, None)
            if method is None:
                self.send_error(501, 'Unsupported method (%r)' % self.command)
                return
            method()
            self.wfile.flush()
        except TimeoutError as e:
            self.log_error('Request timed out: %r', e)
            self.close_connection = True

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip('/') or 'index.html'
        root = self.server.directory
        try:
            path = os.path.realpath(os.path.join(root, name))
        except ValueError as e:  # a NUL, which no file's name holds
            self.log_error('refused the path %r: %s', url.path, e)
            self.send_error(400, 'Bad Request')
            return
        extension = os.path.splitext(path)[1]
        if (not path.startswith(root + os.sep) or not os.path.isfile(path) or
                extension not in TYPES):
            self.send_error(404, 'Not Found')
            return
        versioned = 'v' in urllib.parse.parse_qs(url.query)
        encoding = self.encoding_for(path)
        with open(path + ENCODINGS[encoding] if encoding else path, 'rb') as file:
            body = file.read()
        tag = '"%s%s"' % (hashlib.sha256(body).hexdigest()[:20],
                          '-' + encoding if encoding else '')
        if tag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response(304)
            self.send_header('ETag', tag)
            self.send_header('Cache-Control', KEPT if versioned else CHECKED)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return
        self.send_response(200)
        self.send_header('Content-Type', TYPES[extension])
        self.send_header('Content-Length', str(len(body)))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Cache-Control', KEPT if versioned else CHECKED)
        self.send_header('ETag', tag)
        self.send_header('X-Content-Type-Options', 'nosniff')
        for header, value in self.server.headers_of.get(url.path, []):
            self.send_header(header, value)
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def encoding_for(self, path):
        """The encoding the file goes out in, of those the browser takes
        and the build has left beside it; None for the file as it is."""
        taken = set()
        for part in self.headers.get('Accept-Encoding', '').split(','):
            name, _, parameters = part.partition(';')
            quality = parameters.strip()
            if quality.startswith('q='):
                try:
                    if float(quality[2:]) == 0:
                        continue
                except ValueError:
                    continue
            taken.add(name.strip().lower())
        for encoding in ENCODINGS:
            if encoding in taken and os.path.isfile(path + ENCODINGS[encoding]):
                return encoding
        return None

    def send_error(self, code, message=None, explain=None):
        # Errors are never kept: a file restored is found on the next try.
        self.send_response(code, message)
        body = ('%d %s\n' % (code, message or '')).encode()
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-store')
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def log_message(self, format, *args):
        if self.server.quiet:
            return
        super().log_message(format, *args)

    def log_error(self, format, *args):
        # Said also when requests are not logged.
        sys.stderr.write('%s - - [%s] %s\n' % (self.address_string(), self.log_date_time_string(),
                                               format % args))


def read_headers(directory):
    """The folder's _headers file: a path on a line of its own, the headers
    that go with it on the indented lines below it. Without the file, no
    path has headers of its own."""
    headers = {}
    path = None
    try:
        with open(os.path.join(directory, '_headers'), encoding='utf-8') as file:
            for line in file:
                if not line.strip() or line.lstrip().startswith('#'):
                    continue
                if not line[0].isspace():
                    path = line.strip()
                    headers.setdefault(path, [])
                    continue
                name, colon, value = line.strip().partition(':')
                if path is not None and colon:
                    headers[path].append((name.strip(), value.strip()))
    except FileNotFoundError:
        pass
    return headers


def main():
    parser = argparse.ArgumentParser(description="Serves roseplot's page on localhost.")
    parser.add_argument('directory', help="the page's folder (build/web/page)")
    parser.add_argument('--port', type=int, default=8000, help='the port, 0 for a free one')
    parser.add_argument('--bind', default='127.0.0.1', help='the address to listen on')
    parser.add_argument('--quiet', action='store_true', help='log no request')
    arguments = parser.parse_args()
    server = http.server.ThreadingHTTPServer((arguments.bind, arguments.port), PageHandler)
    server.directory = os.path.realpath(arguments.directory)
    server.headers_of = read_headers(server.directory)
    server.quiet = arguments.quiet
    host, port = server.server_address[:2]
    print("roseplot's page: http://%s:%d/ (Ctrl+C ends the server)" % (host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())

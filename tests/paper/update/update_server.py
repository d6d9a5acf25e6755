#!/usr/bin/env python3
"""A small HTTP server for the catalogue update tests, on 127.0.0.1.

Serves the files of ROOT by their last path segment (the folders are ignored). A prefix
of that name picks how the answer goes wrong ("short-update.ppz" serves update.ppz so):
  404-        status 404 with an error page
  short-      the full Content-Length declared, half the body sent, then closed
  oversize-   a Content-Length of 1 GiB declared, a little sent
  silent-     the headers and a few bytes, then nothing for a minute
  nolength-   the body without a Content-Length
  redirect-   302 to another host and scheme
Any other name is served as it is.
It also acts as a proxy: a request line with an absolute address is served the same way.
Every request line and its Proxy-Authorization and User-Agent headers are appended to LOG.
The chosen port is printed as the first line of standard output.
"""
import http.server
import os
import sys
import time
import urllib.parse

ROOT, LOG = sys.argv[1], sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(LOG, "a", encoding="utf-8") as log:
            log.write("%s\n" % self.requestline)
            log.write("Proxy-Authorization: %s\n" % self.headers.get("Proxy-Authorization", ""))
            log.write("User-Agent: %s\n" % self.headers.get("User-Agent", ""))
        base = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path.rsplit("/", 1)[-1])
        mode, _, rest = base.partition("-")
        if mode not in ("404", "short", "oversize", "silent", "nolength", "redirect"):
            mode, rest = "ok", base
        name = os.path.join(ROOT, rest)
        if mode == "redirect":
            self.send_response(302)
            self.send_header("Location", "https://elsewhere.invalid/" + rest)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "404" or not rest or not os.path.isfile(name):
            body = b"<html><body>Not Found</body></html>"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        with open(name, "rb") as f:
            body = f.read()
        self.send_response(200)
        if mode == "oversize":
            self.send_header("Content-Length", str(1 << 30))
        elif mode != "nolength":
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if mode == "short":
            self.wfile.write(body[: len(body) // 2])
        elif mode == "oversize":
            self.wfile.write(body[:16])
        elif mode == "silent":
            self.wfile.write(body[:4])
            self.wfile.flush()
            time.sleep(60)
        else:
            self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()

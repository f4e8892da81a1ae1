#!/usr/bin/python3
# A loopback HTTP server for the tests, run with Debian's /usr/bin/python3.
#
#   http_server.py READY_FILE ROOT_DIR LOG_FILE
#
# Listens on 127.0.0.1 on a port the system picks and writes "PORT PID" to READY_FILE once it
# listens. Serves the files below ROOT_DIR; a missing file NAME with a NAME.tmpl beside it is
# served from that template, "{{key}}" replaced by the request's query values. Each request
# appends "METHOD TARGET" to LOG_FILE. ROOT_DIR/.modes (read on every request) holds lines
# "PATH MODE [ARG]" ("*" for every path), the error modes:
#   404 [BODY] / 500 [BODY]   that status with a body
#   reset                     headers and half the body, then the connection is reset
#   silent                    accepts and never answers
#   drip MS                   the body in 16-byte pieces, MS milliseconds apart
# Ends on SIGTERM or when the test process that started it is gone.
import http.server
import os
import socket
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

ready_file, root, log_file = sys.argv[1], sys.argv[2], sys.argv[3]
stopping = threading.Event()


def modes():
    table = {}
    try:
        with open(os.path.join(root, ".modes"), encoding="utf-8") as f:
            for line in f:
                parts = line.rstrip("\r\n").split(" ", 2)
                if len(parts) >= 2:
                    table[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
    except OSError:
        pass
    return table


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(with_body=False)

    def do_GET(self):
        self.answer(with_body=True)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        self.answer(with_body=True)

    def answer(self, with_body):
        with open(log_file, "a", encoding="utf-8") as log:
            log.write("%s %s\n" % (self.command, self.path))
        url = urllib.parse.urlsplit(self.path)
        table = modes()
        mode, arg = table.get(url.path, table.get("*", ("", "")))
        if mode == "silent":
            while not stopping.wait(0.2):
                pass
            return
        if mode in ("404", "500"):
            body = (arg or ("Not Found" if mode == "404" else "Internal Server Error")).encode("utf-8")
            return self.send(int(mode), body, with_body)
        body = self.content(url)
        if body is None:
            return self.send(404, b"<html><body>Not Found</body></html>", with_body)
        if mode == "reset":
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            # A linger of 0 turns the close into a reset.
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            self.close_connection = True
            return
        if mode == "drip":
            delay = (int(arg) if arg else 100) / 1000.0
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if with_body:
                for i in range(0, len(body), 16):
                    self.wfile.write(body[i : i + 16])
                    self.wfile.flush()
                    if stopping.wait(delay):
                        return
            return
        self.send(200, body, with_body)

    def content(self, url):
        relative = urllib.parse.unquote(url.path).lstrip("/")
        path = os.path.realpath(os.path.join(root, relative))
        # Nothing outside the test's folder is served.
        if not (path + os.sep).startswith(os.path.realpath(root) + os.sep):
            return None
        if os.path.isfile(path):
            with open(path, "rb") as f:
                return f.read()
        if os.path.isfile(path + ".tmpl"):
            with open(path + ".tmpl", encoding="utf-8") as f:
                text = f.read()
            for key, values in urllib.parse.parse_qs(url.query).items():
                text = text.replace("{{%s}}" % key, values[-1])
            return text.encode("utf-8")
        return None

    def send(self, status, body, with_body):
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if with_body:
            self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def watch_parent(server):
    # Wine's pipes read as closed from here at once, so the parent's life is watched instead:
    # once it is gone, this process has been handed to another parent.
    parent = os.getppid()
    while os.getppid() == parent:
        if stopping.wait(0.5):
            return
    stop(server)


def stop(server):
    stopping.set()
    threading.Thread(target=server.shutdown, daemon=True).start()


server = Server(("127.0.0.1", 0), Handler)
import signal

signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
threading.Thread(target=watch_parent, args=(server,), daemon=True).start()
with open(ready_file + ".part", "w") as f:
    f.write("%d %d\n" % (server.server_address[1], os.getpid()))
os.rename(ready_file + ".part", ready_file)
server.serve_forever(poll_interval=0.1)
os._exit(0)

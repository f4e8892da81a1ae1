"""Loopback FTP server for the tests (pyftpdlib), started by testing/ftp_server.cpp.

usage: ftp_server.py READY_FILE HOME_DIR LOG_FILE OWNER_PID [MODE ...]

Listens on 127.0.0.1 with a port the system picks, then writes "PORT PID" to READY_FILE.
Ends when told to (by its process id) or once the process OWNER_PID is gone, so a test that
dies never leaves a server behind. Errors go to LOG_FILE.

User "quarn", password "secret", full rights in HOME_DIR except the folder "ro", which is
read-only. Modes change how the server misbehaves:
  cut=N          close an upload's data connection after N bytes and answer 426
  cutquiet=N     the same, but answer "226 Transfer complete." as if nothing happened
  norename       refuse RNFR
  nobanner       accept connections and never send the greeting
  no226          take an upload's data and never answer after it
  hold226        take an upload's data and answer only once the file "release" exists beside
                 LOG_FILE (a server stuck for as long as the test wants)
  throttle=BPS   read uploads at most BPS bytes a second
  proxy          also accept "quarn@127.0.0.1" (a proxy login naming the real host) with the
                 same password and home

Every user name a client sends is appended as a line to the file "users" beside LOG_FILE.
"""
import logging
import os
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.ioloop import RetryError
from pyftpdlib.servers import FTPServer


def parse_modes(args):
    modes = {}
    for a in args:
        key, _, value = a.partition("=")
        modes[key] = value
    return modes


def main():
    ready_file, home, log_file, owner = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    modes = parse_modes(sys.argv[5:])
    sys.stderr = open(log_file, "a", buffering=1)

    os.makedirs(os.path.join(home, "ro"), exist_ok=True)
    authorizer = DummyAuthorizer()
    authorizer.add_user("quarn", "secret", home, perm="elradfmwMT")
    authorizer.override_perm("quarn", os.path.join(home, "ro"), "elr", recursive=True)
    if "proxy" in modes:
        authorizer.add_user("quarn@127.0.0.1", "secret", home, perm="elradfmwMT")
    users_file = os.path.join(os.path.dirname(log_file), "users")
    release_file = os.path.join(os.path.dirname(log_file), "release")

    base_dtp = DTPHandler
    if "throttle" in modes:
        class Throttled(ThrottledDTPHandler):
            read_limit = int(modes["throttle"])
        base_dtp = Throttled

    cut = None
    cut_reply = None
    if "cut" in modes:
        cut, cut_reply = int(modes["cut"]), "426 Connection closed; transfer aborted."
    if "cutquiet" in modes:
        cut, cut_reply = int(modes["cutquiet"]), "226 Transfer complete."

    class Dtp(base_dtp):
        def handle_read(self):
            if cut is None or not self.receive:
                return super().handle_read()
            try:
                chunk = self.recv(self.ac_in_buffer_size)
            except RetryError:
                return
            except socket.error:
                self.handle_error()
                return
            if not chunk:
                self.transfer_finished = True
                return
            room = max(cut - self.tot_bytes_received, 0)
            self.tot_bytes_received += len(chunk)
            self.file_obj.write(chunk[:room])
            if self.tot_bytes_received >= cut:
                # The file keeps exactly the first N bytes; the rest of the upload is refused.
                self._resp = (cut_reply, lambda *a, **k: None)
                self.transfer_finished = cut_reply.startswith("226")
                self.close()

        # The base class binds the event to its own reader once; point it at ours.
        handle_read_event = handle_read

        def close(self):
            if "no226" in modes and self.receive:
                # The data is kept, but the reply that ends the transfer never comes.
                self._resp = None
            if "hold226" in modes and self.receive and self._resp and not self._closed:
                held, channel = self._resp, self.cmd_channel
                self._resp = None

                def answer_when_released():
                    if channel._closed:
                        return
                    if os.path.exists(release_file):
                        channel.respond(held[0], logfun=held[1])
                    else:
                        channel.ioloop.call_later(0.05, answer_when_released)

                channel.ioloop.call_later(0.05, answer_when_released)
            super().close()

    class Handler(FTPHandler):
        dtp_handler = Dtp
        auth_failed_timeout = 0
        banner = "quarnel test server ready."

        def handle(self):
            if "nobanner" in modes:
                return
            super().handle()

        def ftp_USER(self, line):
            with open(users_file, "a") as f:
                f.write(line + "\n")
            return super().ftp_USER(line)

        def ftp_RNFR(self, path):
            if "norename" in modes:
                self.respond("502 Command not implemented.")
                return
            return super().ftp_RNFR(path)

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    Handler.authorizer = authorizer
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]

    def watch_owner():
        while True:
            time.sleep(0.5)
            try:
                os.kill(owner, 0)
            except ProcessLookupError:
                os._exit(0)
            except PermissionError:
                pass

    threading.Thread(target=watch_owner, daemon=True).start()
    tmp = ready_file + ".tmp"
    with open(tmp, "w") as f:
        f.write("%d %d\n" % (port, os.getpid()))
    os.replace(tmp, ready_file)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()

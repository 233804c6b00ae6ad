"""FTP server for the tests, on 127.0.0.1 only.

Prints the port it listens on (--port, else a free one) as the first line of standard output. Every command it receives
goes to --log, one line each, with the argument of PASS masked. --fault makes it misbehave:
  silent       accepts connections and never says a word
  silent-at-VERB
               works as usual until the command VERB (USER, PASS, CWD, ...), then answers
               nothing more on that connection, as a server that hangs does
  ssh-greeting greets as an SSH server does and then says nothing more
  tls-530      answers USER as a server that wants TLS first: 530 (vsftpd's words)
  tls-550      the same with 550 (proftpd's words)
  tls-421      the same with 421, closing the connection (pure-ftpd's words)
  refuse-user  answers 530 to USER
  refuse-pass  answers 530 to PASS
  drop-data    closes the data connection after --drop-after bytes of an upload
  stall-data   stops reading the data connection after --drop-after bytes of an upload
  full         answers 552 to STOR
  full-midway  takes the STOR, then after --drop-after bytes answers 552 (quota) and closes the
               data connection, as a server whose quota ran out does
  write-fail   the same with 451, as a server that could not write to its disk
  no-write     answers 550 (permission denied) to STOR
  quota-empties empties the file named by STOR and answers 552, as a server whose quota is
               reached does when it checks only after opening the file
  no-replace   answers 553 to STOR of a file that exists; DELE works
  no-active    refuses PORT and EPRT, as a server behind NAT that allows passive mode only
  echo-pass    answers 530 to PASS with a long reply that ends in the password
  echo-upper, echo-chopped, echo-hex
               answer 530 to PASS with the password in upper case, without its last byte, in hex
  relative-pwd names its login folder "home" in the reply to PWD (and takes CWD home as it)
  control-pwd  names its login folder with a terminal's title escape in the reply to PWD
  steal-data   before each active-mode data connection, a connection from 127.0.0.3 reaches
               the client's data port; what it is sent is counted in the file "stolen"
  refuse-rename answers 550 to RNTO, as a server that does not let a file be replaced
"""
import argparse
import binascii
import os
import socket
import sys
import threading


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", action="append", default=[], help="NAME:PASSWORD")
    parser.add_argument("--log", required=True)
    parser.add_argument("--fault", default="")
    parser.add_argument("--drop-after", type=int, default=65536)
    parser.add_argument("--port", type=int, default=0, help="0: any free port")
    return parser.parse_args()


def announce(port):
    sys.stdout.write("%d\n" % port)
    sys.stdout.flush()


def run_silent(greeting=b""):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    announce(listener.getsockname()[1])
    kept = []
    while True:
        connection, _ = listener.accept()
        if greeting:
            connection.sendall(greeting)
        kept.append(connection)


def run_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    for entry in args.user:
        name, password = entry.split(":", 1)
        authorizer.add_user(name, password, args.home, perm="elradfmwMT")
    log = open(args.log, "a", buffering=1)

    drop_reply = {
        "full-midway": "552 Quota exceeded: the file was not stored.",
        "write-fail": "451 Failure writing to local file.",
    }.get(args.fault, "426 Connection closed; transfer aborted.")

    class DroppingDTPHandler(DTPHandler):
        def handle_read(self):
            super().handle_read()
            if self.receive and self.tot_bytes_received >= args.drop_after and not self._closed:
                self._resp = (drop_reply, lambda *a: None)
                self.close()

        handle_read_event = handle_read

    class StallingDTPHandler(DTPHandler):
        def readable(self):
            if self.receive and self.tot_bytes_received >= args.drop_after:
                return False
            return super().readable()

    echoes = {
        "echo-pass": lambda arg: "530 Login incorrect" + "." * 270 + " with " + arg,
        "echo-upper": lambda arg: "530 Login incorrect for " + arg.upper(),
        "echo-chopped": lambda arg: "530 Login incorrect for " + arg[:-1],
        "echo-hex": lambda arg: "530 Login incorrect for " + binascii.hexlify(arg.encode()).decode(),
    }
    stolen_path = os.path.join(os.path.dirname(args.log), "stolen")

    def steal(port):
        thief = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        thief.bind(("127.0.0.3", 0))
        thief.connect(("127.0.0.1", port))

        def drain():
            total = 0
            while True:
                data = thief.recv(65536)
                if not data:
                    break
                total += len(data)
                with open(stolen_path, "w") as out:
                    out.write("%d\n" % total)

        threading.Thread(target=drain, daemon=True).start()

    def data_port(cmd, arg):
        if cmd == "PORT":
            parts = arg.split(",")
            return int(parts[4]) * 256 + int(parts[5])
        return int(arg.split(arg[0])[3])  # EPRT |1|127.0.0.1|port|

    class Handler(FTPHandler):
        auth_failed_timeout = 0.1

        def _on_dtp_connection(self):
            # pyftpdlib keeps an active-mode connector after handing its socket to the data
            # channel, and closes it with the session: by then its socket's number may belong to
            # another client's connection, which that close takes out of the loop for good.
            self._dtp_connector = None
            super()._on_dtp_connection()

        def pre_process_command(self, line, cmd, arg):
            log.write("PASS ***\n" if cmd == "PASS" else line + "\n")
            if args.fault == "silent-at-" + cmd:
                self.hanging = True
            if getattr(self, "hanging", False):
                return
            if args.fault == "refuse-user" and cmd == "USER":
                self.respond("530 This user may not log in.")
            elif args.fault == "refuse-pass" and cmd == "PASS":
                self.respond("530 Login incorrect.")
            elif args.fault in echoes and cmd == "PASS":
                self.respond(echoes[args.fault](arg))
            elif args.fault == "relative-pwd" and cmd == "PWD":
                self.respond('257 "home" is the current directory.')
            elif args.fault == "relative-pwd" and cmd == "CWD" and arg == "home":
                super().pre_process_command("CWD /", cmd, "/")
            elif args.fault == "control-pwd" and cmd == "PWD":
                self.respond('257 "/pub\x1b]0;owned\x07" is the current directory.')
            elif args.fault == "steal-data" and cmd in ("PORT", "EPRT"):
                steal(data_port(cmd, arg))
                super().pre_process_command(line, cmd, arg)
            elif args.fault == "refuse-rename" and cmd == "RNTO":
                self.respond("550 Rename over an existing file not allowed.")
            elif args.fault == "full" and cmd == "STOR":
                self.respond("552 Requested file action aborted: exceeded storage allocation.")
            elif args.fault == "tls-530" and cmd == "USER":
                self.respond("530 Non-anonymous sessions must use encryption.")
            elif args.fault == "tls-550" and cmd == "USER":
                self.respond("550 SSL/TLS required on the control channel")
            elif args.fault == "tls-421" and cmd == "USER":
                self.respond("421 Sorry, cleartext sessions and weak ciphers are not accepted on "
                             "this server. Please reconnect using TLS security mechanisms.")
                self.close_when_done()
            elif args.fault == "no-active" and cmd in ("PORT", "EPRT"):
                self.respond("500 Illegal %s command." % cmd)
            elif args.fault == "quota-empties" and cmd == "STOR":
                open(self.fs.ftp2fs(self.fs.ftpnorm(arg)), "wb").close()
                self.respond("552 Quota exceeded: [%s] won't be saved" % arg)
            elif args.fault == "no-write" and cmd == "STOR":
                self.respond("550 %s: Permission denied" % arg)
            elif (args.fault == "no-replace" and cmd == "STOR"
                  and os.path.exists(self.fs.ftp2fs(self.fs.ftpnorm(arg)))):
                self.respond("553 Could not create file.")
            else:
                super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    if args.fault in ("drop-data", "full-midway", "write-fail"):
        Handler.dtp_handler = DroppingDTPHandler
    elif args.fault == "stall-data":
        StallingDTPHandler.timeout = 0  # pyftpdlib would end a stalled transfer by itself
        Handler.dtp_handler = StallingDTPHandler
    server = FTPServer(("127.0.0.1", args.port), Handler)
    announce(server.socket.getsockname()[1])
    server.serve_forever()


def main():
    args = parse_args()
    import logging
    logging.basicConfig(level=logging.ERROR)
    if args.fault == "silent":
        run_silent()
    elif args.fault == "ssh-greeting":
        run_silent(b"SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n")
    else:
        run_ftp(args)


if __name__ == "__main__":
    main()

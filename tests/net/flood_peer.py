#!/usr/bin/env python3
"""A hostile peer and a plain one, for trying a running game by hand.

flood: sends duel requests (60) and presence queries (45) to the game's port
from every given local address, reliable and never acknowledged, and datagrams
from fresh source ports; bounded in count and time.
probe: behaves as a normal peer: every second a presence query (or with
--find a LAN server query), each answer acknowledged; prints how many were
answered and how fast;
with --duel it finally asks for a duel and prints the answer (61 or 62).

Only for addresses of test hosts in network namespaces of one's own.
"""
import argparse
import random
import socket
import struct
import time

PORT = 1114


def short(text):
    b = text.encode("cp1251")[:255]
    return bytes([len(b)]) + b


def reliable(seq, payload):
    return struct.pack("<HIH", 0xB701, seq & 0xFFFFFFFF, 0xC000) + payload


def duel_request(name, map_file="arena.yvm", checksum=0):
    return bytes([60]) + short(name) + short(map_file) + struct.pack("<IBB", checksum, 1, 1)


def presence(nick):
    return bytes([45]) + short(nick)


def server_query():
    return struct.pack("<HH", 0xB700, 0xC000) + bytes([8]) + short("find")


def bound(address, port=PORT):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind((address, port))
    s.setblocking(False)
    return s


def flood(args):
    socks = [bound(a) for a in args.source]
    seq = 0
    end = time.time() + args.seconds
    sent = 0
    for i in range(max(args.duel, args.presence)):
        if time.time() > end:
            break
        s = socks[i % len(socks)]
        if i < args.duel:
            s.sendto(reliable(seq, duel_request("Flood%01")), (args.target, PORT))
            seq += 1
            sent += 1
        if i < args.presence:
            s.sendto(reliable(seq, presence("flood%d" % i)), (args.target, PORT))
            seq += 1
            sent += 1
        if i % 200 == 0:
            time.sleep(0.01)  # about 20,000 a second at most
            for t in socks:  # answers are read and never acknowledged
                try:
                    while t.recv(2048):
                        pass
                except BlockingIOError:
                    pass
    # Datagrams from fresh source ports of one host, to push on the duplicate filter.
    for k in range(args.ports):
        t = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        t.bind((args.source[0], 0))
        t.sendto(reliable(k, presence("port%d" % k)), (args.target, PORT))
        t.close()
    print("flood: %d datagrams from %d addresses, %d from fresh ports" % (sent, len(socks), args.ports))


def probe(args):
    s = bound(args.source[0])
    seq = random.randrange(1 << 31)  # a run of its own, as a restarted game starts
    asked, answered, waits = 0, 0, []
    end = time.time() + args.seconds
    want = 7 if args.find else 46
    while time.time() < end:
        query = server_query() if args.find else reliable(seq, presence(args.nick))
        s.sendto(query, (args.target, PORT))
        seq += 1
        asked += 1
        start = time.time()
        got = False
        while time.time() - start < 1.0:
            try:
                data, src = s.recvfrom(2048)
            except BlockingIOError:
                time.sleep(0.005)
                continue
            kind, = struct.unpack_from("<H", data)
            if kind == 0xB701 and len(data) > 8:
                s.sendto(struct.pack("<H", 0xC701) + data[2:6], src)  # acknowledge
                if data[8] == want and not got:
                    got = True
                    answered += 1
                    waits.append(time.time() - start)
        time.sleep(max(0.0, 1.0 - (time.time() - start)))
    print("probe: %d of %d %s answered, slowest %.0f ms" %
          (answered, asked, "server queries" if args.find else "presence queries",
           1000 * max(waits) if waits else -1))
    if args.duel:
        s.sendto(reliable(seq, duel_request(args.nick + "%00", args.map, args.checksum)), (args.target, PORT))
        deadline = time.time() + args.duel_wait
        while time.time() < deadline:
            try:
                data, src = s.recvfrom(2048)
            except BlockingIOError:
                time.sleep(0.01)
                continue
            if struct.unpack_from("<H", data)[0] == 0xB701 and len(data) > 8:
                s.sendto(struct.pack("<H", 0xC701) + data[2:6], src)
                if data[8] in (61, 62):
                    print("probe: duel answer %d" % data[8])
                    return
        print("probe: no duel answer")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("mode", choices=["flood", "probe"])
    p.add_argument("--target", required=True)
    p.add_argument("--source", action="append", required=True, help="local address; repeat for more")
    p.add_argument("--duel", type=int, default=0)
    p.add_argument("--presence", type=int, default=0)
    p.add_argument("--ports", type=int, default=0)
    p.add_argument("--seconds", type=float, default=30)
    p.add_argument("--find", action="store_true", help="probe with server queries (a LAN search)")
    p.add_argument("--nick", default="probe")
    p.add_argument("--map", default="arena.yvm")
    p.add_argument("--checksum", type=lambda v: int(v, 0), default=0)
    p.add_argument("--duel-wait", type=float, default=20)
    args = p.parse_args()
    flood(args) if args.mode == "flood" else probe(args)


if __name__ == "__main__":
    main()

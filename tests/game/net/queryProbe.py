#!/usr/bin/env python3
"""A fake master server and a query probe for the server browser tests.

Arguments: server port, master port, output file, ready file.

The master listens on 127.0.0.2: it records the game server's heartbeats and answers a
client's list request with a game types packet from the wrong address, one from itself,
and a list packet claiming 65535 servers while holding only the game server. The probe
(127.0.0.4) pings and queries the game server and asks it for master info; the master
asks too; a flood source (127.0.0.3) checks the per-address answer limit. What is seen
goes to the output file, one line each."""
import socket
import struct
import sys
import threading
import time

PING_REQUEST, PING_RESPONSE = 14, 16
INFO_REQUEST, INFO_RESPONSE = 18, 20
MASTER_INFO_REQUEST, MASTER_INFO_RESPONSE = 10, 12
LIST_REQUEST, LIST_RESPONSE = 6, 8
GAME_TYPES_RESPONSE = 4
HEARTBEAT = 22


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, count):
        part = self.data[self.at:self.at + count]
        if len(part) != count:
            raise ValueError("short packet")
        self.at += count
        return part

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def string(self):
        return self.take(self.u8()).decode("latin-1")

    def long_string(self):
        return self.take(self.u16()).decode("latin-1")


def header(kind, flags, key):
    return struct.pack("<BBI", kind, flags, key)


def short(text):
    data = text.encode()
    return bytes([len(data)]) + data


def udp(address):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind((address, 0))
    return sock


def main():
    server_port, master_port, output, ready = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    server = ("127.0.0.1", server_port)
    lines = []
    lock = threading.Lock()

    def note(text):
        with lock:
            lines.append(text)

    master = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    master.bind(("127.0.0.2", master_port))
    stranger = udp("127.0.0.4")
    done = threading.Event()
    seen = {"heartbeat": False, "list": False}
    master_info = []

    def serve_master():
        master.settimeout(0.2)
        while not done.is_set():
            try:
                data, sender = master.recvfrom(2048)
            except socket.timeout:
                continue
            packet = Reader(data)
            kind, flags, key = packet.u8(), packet.u8(), packet.u32()
            if kind == HEARTBEAT and sender == server and not seen["heartbeat"]:
                seen["heartbeat"] = True
                note("heartbeat of %d bytes from the server, flags %d, low key %d" % (len(data), flags, key & 0xFFFF))
            elif kind == MASTER_INFO_RESPONSE:
                master_info.append(data)
            elif kind == LIST_REQUEST and not seen["list"]:
                seen["list"] = True
                index, game, mission = packet.u8(), packet.string(), packet.string()
                note("list request for packet %d, %s/%s" % (index, game, mission))
                types = short("Bogus") + bytes([0])
                stranger.sendto(header(GAME_TYPES_RESPONSE, 0, key) + bytes([1]) + types, sender)
                time.sleep(0.05)
                types = bytes([2]) + short("Race") + short("Drift") + bytes([1]) + short("Laps")
                master.sendto(header(GAME_TYPES_RESPONSE, 0, key) + types, sender)
                servers = bytes([127, 0, 0, 1]) + struct.pack("<H", server_port)
                master.sendto(header(LIST_RESPONSE, 0, key) + bytes([0, 1]) + struct.pack("<H", 65535) + servers,
                              sender)

    thread = threading.Thread(target=serve_master)
    thread.start()
    with open(ready, "w") as marker:
        marker.write("ready\n")

    def ask(sock, packet, wait=1.0):
        sock.settimeout(wait)
        sock.sendto(packet, server)
        try:
            return sock.recvfrom(2048)[0]
        except socket.timeout:
            return None

    # Wait for the game server to answer at all.
    ping = None
    for _ in range(100):
        ping = ask(stranger, header(PING_REQUEST, 2, 0x1234ABCD), 0.3)
        if ping:
            break
    if not ping:
        note("the server never answered")
    else:
        packet = Reader(ping)
        note("ping answer: type %d flags %d key %x, %s %d %d %d '%s'" % (
            packet.u8(), packet.u8(), packet.u32(), packet.string(), packet.u32(), packet.u32(), packet.u32(),
            packet.string()))

        info = Reader(ask(stranger, header(INFO_REQUEST, 2, 42)) or b"")
        try:
            fields = [info.u8(), info.u8(), info.u32(), info.string(), info.string(), info.string(), info.u8(),
                      info.u8(), info.u8(), info.u8()]
            info.u16()  # processor clock
            fields += [info.string(), info.long_string()]
            note("info answer: " + " ".join(str(field) for field in fields))
        except ValueError:
            note("no info answer")

        note("ping with flag bit 0: %s" % ("answered" if ask(stranger, header(PING_REQUEST, 1, 7), 0.5) else "no answer"))
        note("master info from a machine: %s" % (
            "answered" if ask(stranger, header(MASTER_INFO_REQUEST, 0, 8), 0.5) else "no answer"))
        master.sendto(header(MASTER_INFO_REQUEST, 0, 9), server)
        time.sleep(0.5)
        if master_info:
            answer = Reader(master_info[0])
            note("master info to the master: type %d key %d %s/%s max %d" % (
                answer.u8(), (answer.u8(), answer.u32())[1], answer.string(), answer.string(), answer.u8()))
        else:
            note("master info to the master: no answer")

        # A flood from one address, read as one burst: ten answers; a few more once the
        # second has passed are answered again.
        flood = udp("127.0.0.3")
        flood.settimeout(0.05)
        start = time.time()
        for i in range(50):
            flood.sendto(header(INFO_REQUEST, 2, i), server)
        answered = 0
        while time.time() - start < 1.5:
            try:
                flood.recvfrom(2048)
                answered += 1
            except socket.timeout:
                pass
        time.sleep(max(0.0, 2.5 - (time.time() - start)))
        for i in range(3):
            flood.sendto(header(PING_REQUEST, 2, i), server)
        later = 0
        end = time.time() + 1.5
        while time.time() < end:
            try:
                flood.recvfrom(2048)
                later += 1
            except socket.timeout:
                pass
        note("flood of 50: %d answered, 3 more a second later: %d answered" % (answered, later))

    # The master part ends once the client has asked for its list (at most 40 s).
    deadline = time.time() + 40
    while time.time() < deadline and not (seen["heartbeat"] and seen["list"]):
        time.sleep(0.1)
    time.sleep(0.5)
    done.set()
    thread.join()
    with open(output, "w") as out:
        out.write("\n".join(sorted(lines)) + "\n")


if __name__ == "__main__":
    main()

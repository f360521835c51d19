#!/usr/bin/env python3
"""Sends raw connect-handshake packets to engine servers on 127.0.0.1 and writes what
came back. Arguments: own port, open server port, second open server port, closed
server port, output file."""
import socket
import struct
import sys


class BitWriter:
    """Bits least significant first, as the engine's bit stream writes them."""

    def __init__(self):
        self.bits = []

    def int(self, value, count):
        for i in range(count):
            self.bits.append((value >> i) & 1)

    def u8(self, value):
        self.int(value, 8)

    def u32(self, value):
        self.int(value & 0xFFFFFFFF, 32)

    def string(self, text):
        data = text.encode()
        self.int(0, 1)  # the uncompressed form
        self.u8(len(data))
        for byte in data:
            self.u8(byte)

    def bytes(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, bit in enumerate(self.bits):
            out[i // 8] |= bit << (i % 8)
        return bytes(out)


def main():
    own, open_port, other_port, closed_port, output = sys.argv[1:6]
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", int(own)))
    lines = []

    def ask(port, packet, wait=0.5):
        sock.settimeout(wait)
        sock.sendto(packet, ("127.0.0.1", int(port)))
        try:
            return sock.recvfrom(2048)[0]
        except socket.timeout:
            return None

    def challenge(port, sequence):
        return ask(port, struct.pack("<BI", 26, sequence))

    def connect_request(port, sequence, digest, class_name):
        w = BitWriter()
        w.u8(32)
        w.u32(sequence)
        for word in digest:
            w.u32(word)
        w.string(class_name)
        w.u32(0)
        w.u32(0xFFFFFFFF)
        return ask(port, w.bytes())

    sequence = 0x12345678
    answer = challenge(open_port, sequence)
    digest = None
    if answer and len(answer) == 21 and answer[0] == 30 and struct.unpack("<I", answer[1:5])[0] == sequence:
        lines.append("challenge answered with type 30, 21 bytes, sequence echoed")
        digest = list(struct.unpack("<4I", answer[5:21]))
    else:
        lines.append("challenge: unexpected answer %r" % (answer,))
        digest = [0, 0, 0, 0]

    changed = list(digest)
    changed[2] ^= 0x10
    reply = connect_request(open_port, sequence, changed, "SimGroup")
    lines.append("changed digest word: " + ("no answer" if reply is None else "answered %r" % reply))
    for name in ("SimGroup", "GuiCanvas"):
        reply = connect_request(open_port, sequence, digest, name)
        lines.append("class %s: %s" % (name, "no answer" if reply is None else "answered %r" % reply))

    other = challenge(other_port, sequence)
    if other and len(other) == 21 and other[5:21] != answer[5:21]:
        lines.append("second server: digest differs")
    else:
        lines.append("second server: unexpected answer %r" % (other,))

    reply = challenge(closed_port, sequence)
    lines.append("closed server: " + ("no answer to challenge" if reply is None else "answered %r" % reply))
    reply = connect_request(closed_port, sequence, digest, "NetConnection")
    lines.append("closed server: " + ("no answer to connect request" if reply is None else "answered %r" % reply))

    with open(output, "w") as out:
        out.write("".join(line + "\n" for line in lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the seeds of string_store_fuzz (corpus/string_store) the way FuzzedDataProvider reads
them: whole numbers from the end of the input, most significant byte first; text bytes from its
front. Each seed is a sequence of steps of the target; run from this folder."""


class Seed:
    def __init__(self, default_memory=True, memory=0):
        self.front = bytearray()
        self.back = bytearray()
        self.highest = {}
        if default_memory:
            self.number(1, 1)
        else:
            self.number(0, 1)
            self.number(memory, 300000)

    def number(self, value, span):  # value - min, span = max - min
        n = 0
        while n < 8 and (span >> (8 * n)) > 0:
            n += 1
        self.back += value.to_bytes(n, "big")

    def array(self, a):
        self.number(a if 0 <= a < 4 else {-1: 200, 20: 221}[a], 255)

    def step(self, a, kind):
        self.array(a)
        self.number(kind, 9)

    def index(self, a, i):
        near = min(self.highest.get(a, 60), 40) + 1
        if i < 0 or i > near:
            self.number(0, 15)
            self.number(i + 2, 13102)
        else:
            self.number(1, 15)
            self.number(i, near)

    def create(self, a, highest, budget=None, small_heap=None):
        self.step(a, 0)
        if 0 <= highest <= 60:
            self.number(2, 7)
            self.number(highest, 60)
        else:
            self.number(1, 7)
            self.number(highest + 3, 13103)
        if budget == 90000:
            self.number(1, 7)
        elif small_heap is not None:
            self.number(3, 7)
            self.number(small_heap + 40, 640)
        else:
            self.number(0, 7)
            self.number((budget + 2**31) % 2**32, 2**32 - 1)
        if 0 <= a < 20 and highest >= 0:
            self.highest[a] = highest

    def put(self, a, i, text):
        self.step(a, 2)
        self.index(a, i)
        n = len(text)
        if n <= 24:
            self.number(3, 15)
            self.number(n, 24)
        elif n <= 400:
            self.number(1, 15)
            self.number(n, 400)
        else:
            self.number(0, 15)
            self.number(n, 70000)
        self.front += text[:32]

    def get(self, a, i, buffer):
        self.step(a, 6)
        self.index(a, i)
        self.number(buffer, 200)

    def info(self, a):
        self.step(a, 8)

    def release(self, a):
        self.step(a, 1)

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


seeds = []
s = Seed()  # the viewer's array: 90,000 bytes, lines 1 to 5000
s.create(1, 5000, 90000)
for i, line in enumerate([b"first line", b"", b"\tTabbed", b"x" * 160]):
    s.info(1)
    s.put(1, i + 1, line)
s.get(1, 1, 160)
s.get(1, 4, 100)
s.get(1, 2, 0)
s.get(1, 5001, 160)
s.release(1)
seeds.append(s)
s = Seed()  # a small heap filled up
s.create(0, 10, small_heap=60)
for i in range(8):
    s.put(0, i, bytes([65 + i]) * 9)
s.info(0)
s.get(0, 3, 20)
seeds.append(s)
s = Seed()  # replaced strings: garbage, then a put that needs compaction
s.create(2, 5, small_heap=80)
for r in range(3):
    for i in range(4):
        s.put(2, i, bytes([97 + r]) * 12)
s.put(2, 5, b"z" * 30)
s.get(2, 0, 12)
s.info(2)
seeds.append(s)
s = Seed()  # errors
s.create(20, 5, 90000)
s.create(-1, 5, 90000)
s.create(0, 5, 0)
s.create(0, 13050, 90000)
s.create(0, 13049, small_heap=-40)
s.put(3, 0, b"none")
s.get(3, 0, 5)
s.info(3)
s.release(3)
s.create(3, 5, 90000)
s.put(3, 6, b"beyond")
s.get(3, -1, 4)
s.release(3)
s.release(3)
seeds.append(s)
s = Seed()  # an existing array made again: smaller reuses its block, larger is refused
s.create(1, 20, 90000)
s.put(1, 1, b"kept?")
s.create(1, 20, small_heap=100)
s.get(1, 1, 5)
s.create(1, 20, 200000)
s.info(1)
seeds.append(s)
s = Seed(default_memory=False, memory=100000)  # the system memory runs out
s.create(0, 10, 90000)
s.create(1, 10, 90000)
s.release(0)
s.create(1, 10, 90000)
seeds.append(s)
s = Seed()  # two chunks and a string longer than a chunk
s.create(0, 10, 140000)
s.put(0, 1, b"L" * 65600)
s.put(0, 2, b"M" * 60000)
s.put(0, 3, b"N" * 60000)
s.info(0)
s.put(0, 2, b"")
s.put(0, 4, b"O" * 62000)
s.info(0)
seeds.append(s)
for i, s in enumerate(seeds):
    with open(f"corpus/string_store/seed{i:02d}", "wb") as f:
        f.write(s.data())

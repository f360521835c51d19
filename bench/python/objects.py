class Counter:
    def __init__(self):
        self.total = 0
        self.calls = 0

    def add(self, n):
        self.total = self.total + n
        self.calls += 1

def objects(count):
    c = Counter()
    for i in range(count):
        c.add(i % 100)
    return "%d %d" % (c.total, c.calls)
print("objects", objects(1000000))

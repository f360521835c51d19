# An event queue ordered by time, then posting order; each event posts the next.
import heapq

queue = []
sequence = 0
now = 0
ticks = 0

def post(delay, fn, arg):
    global sequence
    sequence += 1
    heapq.heappush(queue, (now + delay, sequence, fn, arg))

def tick(n):
    global ticks
    ticks += 1
    if n > 0:
        post(0, tick, n - 1)
    else:
        print("schedule", ticks)

tick(500000)
while queue:
    now, _, fn, arg = heapq.heappop(queue)
    fn(arg)

# An event queue ordered by time, then posting order: what the twins of the
# engine's scheduled events run on.
import heapq

queue = []
sequence = 0
now = 0

def post(delay, fn, arg):
    global sequence
    sequence += 1
    heapq.heappush(queue, (now + delay, sequence, fn, arg))

def run():
    """Runs the events until none is left."""
    global now
    while queue:
        now, _, fn, arg = heapq.heappop(queue)
        fn(arg)

# Each event posts the next one to the event queue.
import event_queue

ticks = 0

def tick(n):
    global ticks
    ticks += 1
    if n > 0:
        event_queue.post(0, tick, n - 1)
    else:
        print("schedule", ticks)

tick(500000)
event_queue.run()

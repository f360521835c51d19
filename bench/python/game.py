# A game's frame loop: a few hundred objects in a list move, count down, fire
# at each other and take damage and build a status text; each frame posts the
# next to the event queue.
import event_queue

class Unit:
    def __init__(self, i):
        self.name = "unit" + str(i)
        self.x = i * 37 % 1000
        self.y = i * 91 % 1000
        self.vx = i % 7 - 3
        self.vy = i % 5 - 2
        self.cooldown = i % 500
        self.health = 100
        self.damage = 5 + i % 20
        self.shots = 0
        self.deaths = 0
        self.kills = 0
        self.target = None
        self.status = ""

    def update(self, dt):
        self.x += self.vx
        self.y += self.vy
        if self.x < 0 or self.x > 1000:
            self.vx = -self.vx
        if self.y < 0 or self.y > 1000:
            self.vy = -self.vy
        self.cooldown -= dt
        if self.cooldown <= 0:
            self.cooldown += 500
            self.fire(self.target)
        self.status = self.name + " hp " + str(self.health) + " at " + str(self.x) + "," + str(self.y)

    def fire(self, target):
        self.shots += 1
        target.take_damage(self.damage, self)

    def take_damage(self, amount, source):
        self.health -= amount
        if self.health <= 0:
            self.health = 100
            self.deaths += 1
            source.kills += 1

units = []

def make_units(count):
    for i in range(count):
        units.append(Unit(i))
    for i in range(count):
        units[i].target = units[(i * 7 + 1) % count]

def finish():
    total = 0
    text = 0
    for unit in units:
        total += unit.x + unit.y + unit.health + unit.shots * 3 + unit.deaths * 5 + unit.kills * 7
        text += len(unit.status)
    print("game", total, text)

def frame(n):
    dt = 32
    for unit in units:
        unit.update(dt)
    if n > 1:
        event_queue.post(0, frame, n - 1)
    else:
        finish()

make_units(300)
frame(1000)
event_queue.run()

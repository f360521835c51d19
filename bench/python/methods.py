class Account:
    def __init__(self):
        self.balance = 0
        self.deposits = 0

    def deposit(self, amount):
        self.balance = self.balance + amount
        self.deposits = self.deposits + 1

def methods(count):
    a = Account()
    for i in range(count):
        a.deposit(i % 10 - 4.5)
    return "%g %d" % (a.balance, a.deposits)
print("methods", methods(1000000))

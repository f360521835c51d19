def int_loop(count):
    total = 0
    for i in range(count):
        total = (total + i * 7) % 1000003
    return total
print("intLoop", int_loop(4000000))

def float_loop(count):
    x = 0.0
    for i in range(count):
        x = x * 0.5 + i * 0.25
    return x
print("floatLoop", float_loop(4000000))

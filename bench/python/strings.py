def strings(count):
    s = ""
    total = 0
    for i in range(count):
        s = s + "ab" + str(i % 10)
        if len(s) > 1000:
            total += len(s)
            s = ""
    return total
print("strings", strings(1200000))

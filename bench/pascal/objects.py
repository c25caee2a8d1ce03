class Timer:
    pass


items = []
for i in range(1, 1000001):
    items.append(str(i))
t = Timer()
n = 0
for i in range(1, 1000001):
    t.interval = i
    n = t.interval
print(len(items), n)

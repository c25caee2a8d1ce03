# The same loops as loops.pas, for comparison with python3.
import sys


def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)


def main():
    total = 0
    for i in range(1, 10000001):
        total = (total + i % 7) % 1000003
    print(total)
    f = 0.0
    for i in range(1, 10000001):
        f += 1 / i
    print("%.6f" % f)
    primes = 0
    for i in range(2, 30001):
        is_prime = True
        j = 2
        while j * j <= i:
            if i % j == 0:
                is_prime = False
                break
            j += 1
        if is_prime:
            primes += 1
    print(primes)
    s = ""
    for _ in range(200000):
        s += "x"
    print(len(s))
    print(fib(32))


if __name__ == "__main__":
    sys.setrecursionlimit(10000)
    main()

"""What the scripted tests share: a check that notes each failure and says
what was got against what was expected, so one run shows them all."""

failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(what)
        print(f"FAIL: {what}: got {actual!r}, expected {expected!r}")

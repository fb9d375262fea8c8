"""lab7-list --trace --json read back, for the scripted tests that compare
a step's state with it."""

import json
import subprocess


def trace_records(lab7_list, text):
    """Every step's record of the text's walks, each with the whole stack,
    top first, under "stack": where the trace leaves a deep stack out, as
    its pushes and pops make it, with "stack_exact" false (marks set on the
    stack since a push are then not in sight)."""
    out = subprocess.run([lab7_list, "--trace", "--json", "--max-steps", "1000000", "--", text],
                         capture_output=True, check=True).stdout.decode()
    records, stack = [], []
    for line in out.splitlines():
        record = json.loads(line)
        record["stack_exact"] = "stack" in record
        if record["stack_exact"]:
            stack = record["stack"]
        elif record["action"] == "push":
            stack = [record["cur"]] + stack
        elif record["action"] == "pop":
            stack = stack[1:]
        record["stack"] = list(stack)
        records.append(record)
    return records

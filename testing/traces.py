"""lab7-list --trace --json read back, for the scripted tests that compare
a step's state with it."""

import json
import subprocess

MARK = "\u2022"


def trace_records(lab7_list, text):
    """Every step's record of the text's walks, each with the whole stack,
    top first, under "stack": where the trace leaves a deep stack out, as
    its pushes and pops make it, with "stack_exact" false (marks set on the
    stack since a push are then not in sight). Names are as the players
    draw them: the visited mark, which the trace gives apart ("cur_visited",
    "stack_visited"), in front."""
    out = subprocess.run([lab7_list, "--trace", "--json", "--max-steps", "1000000", "--", text],
                         capture_output=True, check=True).stdout.decode()
    records, stack = [], []
    for line in out.splitlines():
        record = json.loads(line)
        if record.get("cur") is not None and record["cur_visited"]:
            record["cur"] = MARK + record["cur"]
        record["stack_exact"] = "stack" in record
        if record["stack_exact"]:
            stack = [MARK + name if visited else name
                     for name, visited in zip(record["stack"], record["stack_visited"])]
        elif record["action"] == "push":
            stack = [record["cur"]] + stack
        elif record["action"] == "pop":
            stack = stack[1:]
        record["stack"] = list(stack)
        records.append(record)
    return records

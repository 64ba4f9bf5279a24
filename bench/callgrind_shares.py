#!/usr/bin/env python3
"""Sums the self instruction counts of callgrind output files (the parts of one run) by function
and prints the total, the count per key and the functions' shares, largest first."""
import os
import re
import sys
from collections import Counter

NAMED = re.compile(r'^\((\d+)\)(?: (.*))?$')


def named(table, value):
    m = NAMED.match(value)
    if not m:
        return value
    if m.group(2) is not None:
        table[m.group(1)] = m.group(2)
    return table.get(m.group(1), '?')


def self_costs(path, costs):
    fns, objs = {}, {}
    fn = obj = '?'
    after_calls = False
    with open(path, errors='replace') as f:
        for line in f:
            if line.startswith('fn='):
                fn = named(fns, line[3:].rstrip('\n'))
            elif line.startswith('ob='):
                obj = os.path.basename(named(objs, line[3:].rstrip('\n')))
            elif line.startswith('cfn='):
                named(fns, line[4:].rstrip('\n'))
            elif line.startswith('cob='):
                named(objs, line[4:].rstrip('\n'))
            elif line.startswith('calls='):
                after_calls = True
            elif line[:1].isdigit() or line[:1] in '+-*':
                if after_calls:  # the inclusive cost of the call just listed
                    after_calls = False
                    continue
                fields = line.split()
                if len(fields) > 1:
                    costs[f'{fn} [{obj}]'] += int(fields[1])


def main():
    if len(sys.argv) < 3:
        sys.exit('usage: callgrind_shares.py <keys> <callgrind file>... ')
    keys = int(sys.argv[1])
    costs = Counter()
    for path in sys.argv[2:]:
        self_costs(path, costs)
    total = sum(costs.values())
    print(f'files {len(sys.argv) - 2}, keys {keys}, instructions {total:,}, '
          f'per key {total // max(keys, 1):,}')
    shown = 0
    for name, cost in costs.most_common(30):
        shown += cost
        print(f'{100.0 * cost / total:6.2f}%  {cost // max(keys, 1):>9,}/key  {name[:120]}')
    print(f'{100.0 * shown / total:6.2f}%  in the functions above')


if __name__ == '__main__':
    main()

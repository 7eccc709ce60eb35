#!/usr/bin/env bash
# Sums a callgrind profile's own (self) instructions by object file: prints the sum for
# the objects whose name ends in OBJECT, then the profile's total.
#
#   bench/callgrind_objects.sh callgrind.out OBJECT
#
# In the file, "ob=" names the object of the function whose costs follow ("cob=" that of
# a callee; either may be the first to spell out a name, later ones give only its id); a
# cost line right after "calls=" is the callee's inclusive cost, which is not self cost.
set -euo pipefail
awk -v object="$2" '
  /^c?ob=/ {
    id = $1; sub(/^c?ob=/, "", id); name = substr($0, length($1) + 2)
    if (name != "") names[id] = name
    if (/^ob=/) current = id
    next
  }
  /^calls=/ { callee = 1; next }
  /^[0-9+*-]/ {
    if (callee) { callee = 0; next }
    self[current] += $2
    next
  }
  /^(summary|totals):/ { total = $2 }
  END {
    ours = 0
    for (id in self) {
      name = names[id]
      if (substr(name, length(name) - length(object) + 1) == object) ours += self[id]
    }
    printf "%d %d\n", ours, total
  }' "$1"

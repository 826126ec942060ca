#!/usr/bin/env bash
# Times `tlr-figcalc --cost` on one file of 10,000 figures, every cell filled and a dozen cells
# marked in each, and shows the largest resident memory of a run beside the file's size.
# Usage: price_many_figures.sh PROGRAM [WORK-FOLDER]
set -euo pipefail
program=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
figures=$work/10000-figures.txt

python3 - "$figures" <<'PY'
import random, sys
random.seed(17)
factions = ["Amber Syndicate", "Brass Fusiliers", "Duskmere", "Hero", "Veilkin"]
abilities = {"Speed": ["None", "Charge", "Flight", "Stealth"],
             "Attack": ["None", "Healing", "Magic Blast", "Weapon Master"],
             "Defense": ["None", "Dodge", "Toughness", "Pole Arm"],
             "Damage": ["None", "Battle Fury", "Command", "Pierce"]}
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
    for _ in range(10000):
        out.write("Talonreach figure\n")
        out.write(f"Faction\t{random.choice(factions)}\n")
        out.write(f"Range\t{random.choice(['0', '4', '6', '8', '10', '12', '14'])}\"\n")
        out.write(f"Cavalry\t{random.choice(['No', 'Yes'])}\n")
        out.write(f"Arrows\t{random.randint(0, 4)}\n")
        out.write(f"Arc\t{random.choice(['90', '180', '270'])}\u00b0\n")
        out.write("Click\t" + "\t".join(str(c) for c in range(1, 13)) + "\n")
        for row in abilities:
            out.write(row + "\t" + "\t".join(str(random.randint(1, 20)) for _ in range(12)) + "\n")
        for row, names in abilities.items():
            out.write(row + " ability\t" + "\t".join(random.choice(names) for _ in range(12)) + "\n")
PY

echo "$(wc -c <"$figures") bytes, $(grep -c '^Talonreach figure$' "$figures") figures"
hyperfine -N --warmup 3 --runs 20 "$program --cost $figures" --output=pipe
# GNU time's maximum resident set size, in KiB.
peak=$( { /usr/bin/time -f '%M' "$program" --cost "$figures" >/dev/null; } 2>&1 | tail -1)
echo "peak resident memory: $peak KiB for a file of $(( $(wc -c <"$figures") / 1024 )) KiB"

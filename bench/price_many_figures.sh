#!/usr/bin/env bash
# Times `tlr-figcalc --cost` on files of 10,000 and of 1,000,000 figures (every cell filled and
# a dozen cells marked in each) against the floor of reading them at all: awk splitting the same
# file into its tab-separated fields. The two run in turns, in rounds, so that a drift of the
# machine's speed weighs on both alike; the ratio is that of the medians of all rounds. Shows
# the largest resident memory of a run beside the file's size.
# Usage: price_many_figures.sh PROGRAM [WORK-FOLDER]
set -euo pipefail
program=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
few=$work/10000-figures.txt
many=$work/1000000-figures.txt

if [ ! -s "$few" ]; then
    python3 - "$few" <<'PY'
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
fi
# The million: the ten thousand a hundred times over (writing a million at random takes a
# minute; the figures' being alike changes nothing for a reader that keeps none of them).
if [ ! -s "$many" ]; then
    for _ in $(seq 100); do cat "$few"; done >"$many"
fi

# against FILE ROUNDS RUNS: the program and awk in turns, ROUNDS rounds of RUNS runs each.
against() {
    local figures=$1 rounds=$2 runs=$3 round
    rm -f "$work"/against-*.csv
    for round in $(seq "$rounds"); do
        hyperfine -N --warmup 1 --runs "$runs" --export-csv "$work/against-$round.csv" \
            "$program --cost $figures" "awk -F'\t' '{n += NF} END {print n}' $figures" \
            >/dev/null 2>&1
    done
    cat "$work"/against-*.csv | awk -F, -v what="$(grep -c '^Talonreach figure$' "$figures")" \
        -v rounds="$rounds" -v runs="$runs" '
        $1 ~ /--cost/ { ours[++no] = $4 } $1 ~ /awk -F/ { floor[++nf] = $4 }
        function median(values, count,   i, j, t) {
            for (i = 2; i <= count; i++) for (j = i; j > 1 && values[j - 1] > values[j]; j--) {
                t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
            }
            return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
        }
        END {
            o = median(ours, no); f = median(floor, nf)
            printf "%d figures: --cost %.1f ms, awk splitting into fields %.1f ms (medians of %d rounds of %d runs, in turns): %.2f times\n", what, o * 1000, f * 1000, rounds, runs, o / f
        }'
}

# peak FILE: the largest resident memory of a run of each, by GNU time, in KiB.
peak() {
    local figures=$1 ours floor
    ours=$( { /usr/bin/time -f '%M' "$program" --cost "$figures" >/dev/null; } 2>&1 | tail -1)
    floor=$( { /usr/bin/time -f '%M' awk -F'\t' '{n += NF} END {print n}' "$figures" >/dev/null; } 2>&1 | tail -1)
    echo "peak resident memory: $ours KiB (awk $floor KiB) for a file of $(( $(wc -c <"$figures") / 1024 )) KiB"
}

against "$few" 10 10
peak "$few"
against "$many" 5 2
peak "$many"

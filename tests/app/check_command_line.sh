#!/usr/bin/env bash
# The program's command line and its start where no window can be opened, run as a person runs
# it: what it prints where, and how it exits. None of these opens a window. The second
# argument, the built manual page, is checked against the program's own help and version.
set -uo pipefail
program=$1
manual_page=${2:-}
sources=$(cd "$(dirname "$0")/../.." && pwd)
status=0
out=$(mktemp) err=$(mktemp)
figures=$(mktemp -d)
trap 'rm -rf "$out" "$err" "$figures"' EXIT

# expect WHAT STATUS STDOUT-LINES STDERR-LINES PATTERN -- COMMAND...: runs the command and checks
# its exit status, how many lines it wrote to each stream ("any" for any number), and a pattern
# in what it wrote. A program that opens a window after all instead of stopping, or reads on
# where it should stop, is ended (status 124), not waited on.
expect() {
    local what=$1 want_status=$2 want_out=$3 want_err=$4 pattern=$5
    shift 6
    timeout -k 5 60 "$@" >"$out" 2>"$err"
    local got=$?
    local lines_out lines_err
    lines_out=$(wc -l <"$out") lines_err=$(wc -l <"$err")
    if [ "$got" -ne "$want_status" ] || { [ "$want_out" != any ] && [ "$lines_out" -ne "$want_out" ]; } ||
        { [ "$want_err" != any ] && [ "$lines_err" -ne "$want_err" ]; } ||
        ! grep -qaE "$pattern" "$out" "$err"; then
        echo "FAIL $what: exit $got (want $want_status), $lines_out lines out, $lines_err lines err"
        sed 's/^/  out: /' "$out"
        sed 's/^/  err: /' "$err"
        status=1
    else
        echo "ok   $what: $(cat "$out" "$err" | head -n 1)"
    fi
}

# No display and no window system from the environment, unless a case sets one.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)

# fail WHAT MESSAGE...: reports a failed check that is not a single run's.
fail() {
    echo "FAIL $1: ${*:2}"
    status=1
}

expect "--help" 0 any 0 '^Usage: tlr-figcalc' -- "${bare[@]}" "$program" --help
help=$("${bare[@]}" "$program" --help)
expect "-h" 0 any 0 '^Usage: tlr-figcalc' -- "${bare[@]}" "$program" -h
expect "--version" 0 5 0 '^tlr-figcalc [0-9]+\.[0-9]+\.[0-9]+ \(Version 1\.00 / Build 111302\)$' -- \
    "${bare[@]}" "$program" --version
version=$("${bare[@]}" "$program" --version)

# The help ends, as GNU programs' do, with where to report bugs and the home page.
tail -n 2 <<<"$help" | sed -n 1p | grep -qE '^Report bugs to: [^ @]+@[^ @]+$' &&
    tail -n 1 <<<"$help" | grep -qE '^Home page: <https://[^ ]+>$' ||
    fail "--help's last lines" "$(tail -n 2 <<<"$help")"

# The version names the copyright holder the licence and the package's copyright file name.
holder=$(sed -n 's/^Copyright (c) //p' "$sources/LICENSE")
packaged_holder=$(sed -n 's/^Copyright: //p' "$sources/packaging/copyright")
[ -n "$holder" ] && [ "$holder" = "$packaged_holder" ] ||
    fail "the copyright holder" "LICENSE says '$holder', packaging/copyright '$packaged_holder'"
grep -qxF "Copyright (C) $holder" <<<"$version" || fail "--version's copyright" "not '$holder'"
grep -qE '^License Expat' <<<"$version" || fail "--version's licence" "no 'License Expat' line"

# What cannot be written is an error, whether the disk is full or standard output closed, in
# one line and with status 1, even though the text fits the output buffer.
for option in --help --version; do
    expect "$option to a full disk" 1 0 1 '^tlr-figcalc: write error: No space left on device$' -- \
        "${bare[@]}" sh -c 'exec "$0" "$@" >/dev/full' "$program" "$option"
    expect "$option to a closed output" 1 0 1 '^tlr-figcalc: write error: Bad file descriptor$' -- \
        "${bare[@]}" sh -c 'exec "$0" "$@" >&-' "$program" "$option"
done

# "--" ends the options: what follows is the one figure file the window opens, even one named
# like an option (here the start then fails for want of a display), and a second is refused.
expect "an option's name after --" 1 0 1 'no graphical display found' -- \
    "${bare[@]}" "$program" -- --help
expect "a file name after --" 1 0 1 'no graphical display found' -- \
    "${bare[@]}" "$program" -- figure.txt
expect "two file names after --" 2 0 1 "unexpected argument 'second.tlrfig'" -- \
    "${bare[@]}" "$program" -- first.tlrfig second.tlrfig
expect "options before --" 0 5 0 '^tlr-figcalc ' -- "${bare[@]}" "$program" --version --
expect "-- alone starts the program" 1 0 1 'no graphical display found' -- \
    "${bare[@]}" "$program" --
expect "an unknown option" 2 0 1 "unknown option '--bogus'" -- "${bare[@]}" "$program" --bogus
expect "an option with control bytes, shown as escapes" 2 0 1 "unknown option '--bad\\\\x1B\\[2J'" -- \
    "${bare[@]}" "$program" $'--bad\e[2J'
expect "a scale factor with control bytes, shown as escapes" 1 0 1 "QT_SCALE_FACTOR '2\\\\x07'" -- \
    "${bare[@]}" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$'2\a' "$program"
expect "a second figure file" 2 0 1 "unexpected argument 'second.tlrfig'" -- \
    "${bare[@]}" "$program" -style fusion first.tlrfig second.tlrfig
expect "Qt's options are Qt's" 0 5 0 '^tlr-figcalc ' -- \
    "${bare[@]}" "$program" -reverse -platform offscreen --style=fusion --version
expect "no display at all" 1 0 1 'no graphical display found' -- "${bare[@]}" "$program"
expect "a display nobody serves" 1 0 1 'no X server answers on display :987$' -- \
    "${bare[@]}" DISPLAY=:987 "$program"
expect "an unknown platform" 1 0 1 'no window system platform named nosuch$' -- \
    "${bare[@]}" QT_QPA_PLATFORM=nosuch "$program"
expect "a Wayland session without a compositor" 1 0 1 'no Wayland compositor answers on wayland-77' -- \
    "${bare[@]}" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-77 XDG_RUNTIME_DIR="$(mktemp -d)" \
    "$program"

# Pricing figure texts, on files written here, with no display.
cat >"$figures/veilkin.txt" <<'FIGURE'
Talonreach figure
Faction	Veilkin
Range	8"
Speed	8	8	7	7	6	6	5
Attack	10	10	9	9	8
Defense	17	17	16	16	15
Damage	3	3	2	2	2
Speed ability	Charge	Charge	3
Damage ability	None	Battle Fury
FIGURE
printf 'Speed\t5\r\nTalonreach figure\nFaction\tBlue\nTalonreach figure\nAttack\t4\n' \
    >"$figures/mixed.txt"
: >"$figures/empty.txt"
veilkin=$figures/veilkin.txt
tab=$'\t'

expect "--cost of a file" 0 1 0 '^56\.66$' -- "${bare[@]}" "$program" --cost "$veilkin"
expect "--cost in a comma locale" 0 1 0 '^56\.66$' -- \
    "${bare[@]}" LC_ALL=de_DE.UTF-8 "$program" --cost "$veilkin"
expect "--cost from standard input" 0 1 0 '^56\.66$' -- \
    sh -c '"$0" --cost <"$1"' "$program" "$veilkin"
expect "--cost from - among files" 0 2 0 "^\(standard input\)${tab}1${tab}56\.66$" -- \
    sh -c '"$0" --cost "$1" - <"$1"' "$program" "$veilkin"
expect "--cost names the file and figure when there are several" 0 2 0 \
    "^$veilkin${tab}1${tab}56\.66$" -- "${bare[@]}" "$program" --cost "$veilkin" "$veilkin"
expect "--breakdown" 0 9 0 "^Charge \(Speed\), damage \+ 5${tab}15\.20$" -- \
    "${bare[@]}" "$program" --breakdown "$veilkin"
expect "--breakdown ends with the cost" 0 9 0 "^Cost${tab}56\.66$" -- \
    "${bare[@]}" "$program" --breakdown "$veilkin"
expect "a figure that cannot be read" 1 3 1 \
    "^$figures/mixed.txt:3: field 2: \"Blue\" is not in the Faction list; expected one of: Amber" -- \
    "${bare[@]}" "$program" --cost "$figures/mixed.txt"
expect "it leaves a line in its place" 1 3 1 "^$figures/mixed.txt${tab}2${tab}cannot be read$" -- \
    "${bare[@]}" "$program" --cost "$figures/mixed.txt"
expect "the others are still priced" 1 3 1 "^$figures/mixed.txt${tab}4${tab}[0-9.]+$" -- \
    "${bare[@]}" "$program" --cost "$figures/mixed.txt"
expect "a file with no figure" 1 1 1 "^$figures/empty.txt:1: no figure here" -- \
    "${bare[@]}" "$program" --cost "$figures/empty.txt"
expect "a file that is not there" 1 2 1 "^$figures/none.txt: cannot read it: No such file" -- \
    "${bare[@]}" "$program" --cost "$figures/none.txt" "$veilkin"
expect "a file that is not there leaves a line" 1 2 1 "^$figures/none.txt${tab}${tab}cannot be read$" -- \
    "${bare[@]}" "$program" --cost "$figures/none.txt" "$veilkin"
expect "--cost and --breakdown together" 2 0 1 'cannot be given together' -- \
    "${bare[@]}" "$program" --cost --breakdown "$veilkin"
expect "an unknown option with --cost" 2 0 1 "^tlr-figcalc: unknown option '--bogus'" -- \
    "${bare[@]}" "$program" --cost --bogus
expect "--help wins over --cost" 0 any 0 '^  --cost ' -- "${bare[@]}" "$program" --cost --help
expect "results that cannot be written" 1 0 1 'cannot write the results' -- \
    sh -c '"$0" --cost "$1" >/dev/full' "$program" "$veilkin"

# What each cell is worth: Click, four rows, five options and the cost, 11 lines a figure.
sed 's/^Attack\t10\t10/Attack\t11\t11/' "$veilkin" >"$figures/stronger.txt"
stronger=$figures/stronger.txt
expect "--tune of a file" 0 11 0 "^Figure Cost${tab}56\.66$" -- "${bare[@]}" "$program" --tune "$veilkin"
expect "--tune heads each click's up and down" 0 11 0 "^Click${tab}1 up${tab}1 down${tab}2 up${tab}" -- \
    "${bare[@]}" "$program" --tune "$veilkin"
expect "--tune leaves a click with no step down empty" 0 11 0 "^Speed(${tab}[-+0-9.]+){15}${tab}${tab}\+" -- \
    "${bare[@]}" "$program" --tune "$veilkin"
expect "--tune names the figures when there are several" 0 23 0 "^$veilkin${tab}1${tab}Range${tab}0\"" -- \
    "${bare[@]}" "$program" --tune "$veilkin" "$veilkin"
expect "--tune from a pipe" 0 11 0 "^\(standard input\)${tab}1${tab}Figure Cost${tab}56\.66$" -- \
    sh -c 'cat "$1" | "$0" --tune' "$program" "$veilkin"
expect "--tune of a figure that cannot be read" 1 25 1 "^$figures/mixed.txt${tab}2${tab}cannot be read$" -- \
    "${bare[@]}" "$program" --tune "$figures/mixed.txt"
expect "--tune results that cannot be written" 1 0 1 'cannot write the results' -- \
    sh -c '"$0" --tune "$1" >/dev/full' "$program" "$veilkin"

# Two figures compared, B minus A, the cost last.
expect "--compare" 0 9 0 "^Cost${tab}56\.66${tab}57\.42${tab}\+0\.76$" -- \
    "${bare[@]}" "$program" --compare "$veilkin" "$stronger"
expect "--compare per term" 0 9 0 "^Attack against Damage${tab}11\.16${tab}11\.73${tab}\+0\.57$" -- \
    "${bare[@]}" "$program" --compare "$veilkin" "$stronger"
expect "--compare the other way round" 0 9 0 "^Cost${tab}57\.42${tab}56\.66${tab}-0\.76$" -- \
    "${bare[@]}" "$program" --compare "$stronger" "$veilkin"
expect "--compare with standard input" 0 9 0 "^Cost${tab}56\.66${tab}57\.42${tab}" -- \
    sh -c 'cat "$1" | "$0" --compare - "$2"' "$program" "$veilkin" "$stronger"
expect "--compare a file of several figures" 1 1 1 \
    "^$figures/mixed.txt:2: a second figure; --compare takes one figure from each file$" -- \
    "${bare[@]}" "$program" --compare "$figures/mixed.txt" "$veilkin"
expect "--compare a file that is not there" 1 1 1 "^cannot be compared$" -- \
    "${bare[@]}" "$program" --compare "$veilkin" "$figures/none.txt"
expect "--compare one file" 2 0 1 "^tlr-figcalc: --compare takes two figure files, A and B" -- \
    "${bare[@]}" "$program" --compare "$veilkin"
expect "--compare standard input twice" 2 0 1 'only one of A and B from standard input' -- \
    "${bare[@]}" "$program" --compare - -
expect "--tune and --compare together" 2 0 1 '^tlr-figcalc: --tune and --compare cannot be given together' -- \
    "${bare[@]}" "$program" --tune --compare "$veilkin" "$stronger"
expect "--help wins over --compare" 0 any 0 '^  --compare ' -- "${bare[@]}" "$program" --compare --help

# Streams that never end, devices and files beyond the window's 1 GiB: each is read a piece at a
# time under a memory limit far below what holding them would take, and ends by itself (or, for
# an endless stream of figures, prices figure after figure while its results are taken).
if ldd "$program" | grep -q libasan; then
    # The address sanitizer reserves terabytes of address space: its own limit is on memory held.
    limited=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=400")
else
    limited=(prlimit --as=$((256 << 20)) --)
fi
# A whole figure, as the program writes it: it is priced as soon as its last line is read.
cat >"$figures/whole.txt" <<'FIGURE'
Talonreach figure
Faction	Veilkin
Range	8"
Cavalry	No
Arrows	0
Arc	90°
Click	1	2	3	4	5	6	7	8	9	10	11	12
Speed	8	8	7	7	6	6	5	0	0	0	0	0
Attack	10	10	9	9	8	0	0	0	0	0	0	0
Defense	17	17	16	16	15	0	0	0	0	0	0	0
Damage	3	3	2	2	2	0	0	0	0	0	0	0
Speed ability	Charge	Charge	Charge	None	None	None	None	None	None	None	None	None
Attack ability	None	None	None	None	None	None	None	None	None	None	None	None
Defense ability	None	None	None	None	None	None	None	None	None	None	None	None
Damage ability	None	Battle Fury	None	None	None	None	None	None	None	None	None	None
Figure Cost	56.66
FIGURE
ln -s /dev/zero "$figures/zero"
truncate -s 2G "$figures/sparse"  # no disk used
{ cat "$figures/whole.txt"; truncate -s 2G /dev/stdout; } >"$figures/whole-then-sparse"
expect "lines that are no figure, endlessly" 1 1 2 \
    "^\(standard input\):1: field 1: \"y\" is not a line of a figure text" -- \
    sh -c 'yes | "$@"' sh "${limited[@]}" "$program" --cost
expect "... end where a figure would pass 1 GiB" 1 1 2 \
    "^\(standard input\):[0-9]+: a figure that cannot be read goes on for more than 1 GiB" -- \
    sh -c 'yes | "$@"' sh "${limited[@]}" "$program" --cost
# head takes its lines and leaves: the program ends by the broken pipe (141), having priced on.
expect "figures, endlessly" 0 100000 0 "^\(standard input\)${tab}[0-9]+${tab}56\.66$" -- \
    bash -c 'yes "$(cat "$1")" | "${@:2}" | head -n 100000; [ "${PIPESTATUS[1]}" -eq 141 ]' \
    sh "$figures/whole.txt" "${limited[@]}" "$program" --cost
expect "/dev/zero through a link" 1 1 1 \
    "^$figures/zero:1: field 1: a NUL byte \(\\\\x00\), which no text holds" -- \
    "${limited[@]}" "$program" --cost "$figures/zero"
expect "/dev/urandom" 1 1 any "^/dev/urandom:1: (field 1: |a )" -- \
    "${limited[@]}" "$program" --cost /dev/urandom
expect "a binary file" 1 1 1 "^$program:1: field 1: a NUL byte" -- \
    "${limited[@]}" "$program" --cost "$program"
expect "a sparse file of 2 GiB" 1 1 1 "^$figures/sparse:1: field 1: a NUL byte" -- \
    "${limited[@]}" "$program" --cost "$figures/sparse"
expect "a figure, then 2 GiB of nothing" 1 2 1 "^$figures/whole-then-sparse${tab}1${tab}56\.66$" -- \
    "${limited[@]}" "$program" --cost "$figures/whole-then-sparse"
[ "$(sed -n 2p "$out")" = "$figures/whole-then-sparse${tab}17${tab}cannot be read" ] ||
    fail "a figure, then 2 GiB of nothing" "the second line is '$(sed -n 2p "$out")'"

# A pipe that delivers slowly: the result of a figure comes before the next figure is sent.
slow_pipe() {
    local first rest
    coproc PRICE { "${limited[@]}" "$program" --cost 2>&1; }
    cat "$figures/whole.txt" >&"${PRICE[1]}"
    read -r -t 60 first <&"${PRICE[0]}" || first="(nothing within a minute)"
    cat "$figures/whole.txt" >&"${PRICE[1]}"
    exec {PRICE[1]}>&-
    rest=$(cat <&"${PRICE[0]}")
    wait "$PRICE_PID"
    local status=$?
    if [ "$first" = "(standard input)${tab}1${tab}56.66" ] &&
        [ "$rest" = "(standard input)${tab}17${tab}56.66" ] && [ "$status" -eq 0 ]; then
        echo "ok   a pipe that delivers slowly: $first"
    else
        fail "a pipe that delivers slowly" "first '$first', then '$rest', exit $status"
    fi
}
slow_pipe

# The same for --tune: the first figure's 11 lines come before the second is sent.
slow_tune_pipe() {
    local first=() line rest
    coproc TUNE { "${limited[@]}" "$program" --tune 2>&1; }
    cat "$figures/whole.txt" >&"${TUNE[1]}"
    while [ "${#first[@]}" -lt 11 ] && read -r -t 60 line <&"${TUNE[0]}"; do first+=("$line"); done
    cat "$figures/whole.txt" >&"${TUNE[1]}"
    exec {TUNE[1]}>&-
    rest=$(cat <&"${TUNE[0]}")
    wait "$TUNE_PID"
    local status=$?
    if [ "${#first[@]}" -eq 11 ] && [ "${first[10]}" = "(standard input)${tab}1${tab}Figure Cost${tab}56.66" ] &&
        [ "$(tail -n 1 <<<"$rest")" = "(standard input)${tab}17${tab}Figure Cost${tab}56.66" ] &&
        [ "$status" -eq 0 ]; then
        echo "ok   --tune through a pipe that delivers slowly: ${first[10]}"
    else
        fail "--tune through a pipe that delivers slowly" "${#first[@]} lines first, the last '${first[10]:-}', exit $status"
    fi
}
slow_tune_pipe

# A scale factor the window cannot be drawn at stops the start in one line, before the toolkit
# crashes (negative), runs without a window (zero, NaN, a billion) or makes one of gigabytes. Usable ones, read as the
# toolkit reads them, get past it to the toolkit, which then finds no such platform.
for factor in -2 0 0.04 15.01 16 1e9 nan inf -inf abc 2x '1,5' 0x2; do
    expect "QT_SCALE_FACTOR=$factor" 1 0 1 "cannot open a window: QT_SCALE_FACTOR '$factor' is not a scale from 0.05 to 15\$" -- \
        "${bare[@]}" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$factor" "$program"
done
for factor in 0.05 0.5 1 2.25 15 ' 2' '+2' 1e0 ''; do
    expect "QT_SCALE_FACTOR='$factor'" 1 0 1 'no window system platform named nosuch$' -- \
        "${bare[@]}" QT_QPA_PLATFORM=nosuch QT_SCALE_FACTOR="$factor" "$program"
done
# The same for each screen's factor, in both forms the toolkit takes (scale_setting_test holds
# every case and message): the first unusable entry is named.
for factors in 1000 1e9 '1.5;1000' 'HDMI-1=1.5;DP-1=0' 'DP-1=abc' '2;1,5' inf; do
    expect "QT_SCREEN_SCALE_FACTORS=$factors" 1 0 1 \
        "cannot open a window: QT_SCREEN_SCALE_FACTORS '.*' holds '.*', which is not a scale from 0.05 to 15\$" -- \
        "${bare[@]}" QT_QPA_PLATFORM=offscreen QT_SCREEN_SCALE_FACTORS="$factors" "$program"
done
expect "QT_SCALE_FACTOR=4 with QT_SCREEN_SCALE_FACTORS=1;8" 1 0 1 'scale the window by 32, which is not a scale from 0.05 to 15$' -- \
    "${bare[@]}" QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=4 QT_SCREEN_SCALE_FACTORS='1;8' "$program"
for factors in 2 '1.5;2' 'HDMI-1=1.5;DP-1=2' '1.5;' ''; do
    expect "QT_SCREEN_SCALE_FACTORS='$factors'" 1 0 1 'no window system platform named nosuch$' -- \
        "${bare[@]}" QT_QPA_PLATFORM=nosuch QT_SCREEN_SCALE_FACTORS="$factors" "$program"
done

# The manual page: clean for mandoc's strictest reading (its date among what it parses), with
# the help's bug address and home page. help2man finds the bug address and the copyright
# where GNU programs keep them.
if [ -n "$manual_page" ]; then
    if command -v mandoc >/dev/null; then
        lint=$(mandoc -T lint "$manual_page" 2>&1) || fail "mandoc -T lint" "$lint"
    else
        echo "skip mandoc -T lint: mandoc is not installed"
    fi
    for line in "$(tail -n 2 <<<"$help" | sed -n 1p)" "$(tail -n 1 <<<"$help")"; do
        grep -qxF "$line" "$manual_page" || fail "the manual page's REPORTING BUGS" "no '$line'"
    done
    for section in 'SEE ALSO' 'REPORTING BUGS' 'COPYRIGHT'; do
        grep -qE "^\.SH \"?$section\"?\$" "$manual_page" || fail "the manual page" "no $section"
    done
    grep -qF 'xdg\-open (1)' "$manual_page" || fail "the manual page's SEE ALSO" "no xdg-open(1)"
fi
if command -v help2man >/dev/null; then
    generated=$("${bare[@]}" help2man --no-info "$program" 2>&1)
    grep -qE '^\.SH "REPORTING BUGS"$' <<<"$generated" && grep -qE '^\.SH COPYRIGHT$' <<<"$generated" ||
        fail "help2man" "no REPORTING BUGS or COPYRIGHT section in what it made"
else
    echo "skip help2man: it is not installed"
fi
exit "$status"

#!/usr/bin/env bash
# Runs every test suite in turn (or, with the argument "unit", the quick ones), keeps each log
# in build/test-logs/, and closes with one summary line over all suites. Suites run one after
# another: several start launcher builds and browsers.
set -uo pipefail
cd "$(dirname "$0")/.."
LOGS=build/test-logs
mkdir -p "$LOGS"

# name | what must exist | command. A suite whose build or test folder is missing fails.
UNIT=(
  "tools|build/tools/CTestTestfile.cmake|ctest --test-dir build/tools --output-on-failure"
  "launcher-unit|build/launcher/launcher_unit|build/launcher/launcher_unit"
  "web|tests/web|node --test --test-reporter=spec tests/web/"
)
REST=(
  "launcher|tests/launcher|node --test --test-reporter=spec --test-concurrency=1 tests/launcher/"
  "browser|tests/browser|node --test --test-reporter=spec --test-concurrency=1 tests/browser/"
  "robust|tests/robust|node --test --test-reporter=spec --test-concurrency=1 tests/robust/"
  "deb|tests/deb|node --test --test-reporter=spec --test-concurrency=1 tests/deb/"
  "hosting|tests/hosting|node --test --test-reporter=spec --test-concurrency=1 tests/hosting/"
)
# `run-suites.sh unit`: the quick loop only.
if [ "${1:-}" = unit ]; then SUITES=("${UNIT[@]}"); else SUITES=("${UNIT[@]}" "${REST[@]}"); fi

pass=0; fail=0; broken=()
for s in "${SUITES[@]}"; do
  IFS='|' read -r name needs cmd <<<"$s"
  if [ ! -e "$needs" ]; then
    echo "=== suite $name: $needs is missing (not built?)"
    echo "=== suite $name: 0 passed, 1 failed (missing)"
    fail=$((fail + 1)); broken+=("$name")
    continue
  fi
  echo "=== suite $name: $cmd"
  $cmd 2>&1 | tee "$LOGS/$name.log"
  rc=${PIPESTATUS[0]}
  # ctest: "100% tests passed, 0 tests failed out of 12"; GoogleTest: "[  PASSED  ] 40 tests."
  # and "[  FAILED  ] 2 tests, listed below:"; node: "ℹ pass 5" / "ℹ fail 0".
  p=0; f=0
  if grep -qE '^\[==========\] [0-9]+ tests? from .* ran' "$LOGS/$name.log"; then
    p=$(grep -E '^\[  PASSED  \] [0-9]+ tests?' "$LOGS/$name.log" | tail -n1 | awk '{print $4}'); p=${p:-0}
    f=$(grep -E '^\[  FAILED  \] [0-9]+ tests?, listed below' "$LOGS/$name.log" | tail -n1 | awk '{print $4}'); f=${f:-0}
  elif line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$LOGS/$name.log" | tail -n1); then
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    p=$((t - f))
  else
    p=$(grep -E '^ℹ pass [0-9]+' "$LOGS/$name.log" | tail -n1 | awk '{print $3}'); p=${p:-0}
    f=$(grep -E '^ℹ fail [0-9]+' "$LOGS/$name.log" | tail -n1 | awk '{print $3}'); f=${f:-0}
  fi
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  [ "$rc" -ne 0 ] && broken+=("$name")
  echo "=== suite $name: $p passed, $f failed (exit $rc)"
  pass=$((pass + p)); fail=$((fail + f))
done

[ ${#broken[@]} -gt 0 ] && echo "failing suites: ${broken[*]}"
echo "tests: $pass passed, $fail failed"
[ "$fail" -eq 0 ] && [ ${#broken[@]} -eq 0 ]

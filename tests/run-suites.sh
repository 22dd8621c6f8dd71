#!/usr/bin/env bash
# Runs every test suite in turn (or, with the argument "unit", the quick ones), keeps each log
# in build/test-logs/, and closes with one summary line over all suites. Suites run one after
# another: several start launcher builds and browsers.
set -uo pipefail
cd "$(dirname "$0")/.."
LOGS=build/test-logs
mkdir -p "$LOGS"

# name | what must exist | command. A suite whose build or test folder is missing fails. Each
# command writes its runner's JUnit report to $XML (the counts are read from there) and its usual
# output to the terminal and the log.
NODE_TEST='node --test --test-reporter=spec --test-reporter-destination=stdout --test-reporter=junit --test-reporter-destination=$XML'
UNIT=(
  "tools|build/tools/CTestTestfile.cmake|ctest --test-dir build/tools --output-on-failure --output-junit $PWD/\$XML"
  "launcher-unit|build/launcher/launcher_unit|build/launcher/launcher_unit --gtest_output=xml:\$XML"
  "web|tests/web|$NODE_TEST tests/web/"
)
REST=(
  "launcher|tests/launcher|$NODE_TEST --test-concurrency=1 tests/launcher/"
  "browser|tests/browser|$NODE_TEST --test-concurrency=1 tests/browser/"
  "sim|tests/sim|$NODE_TEST tests/sim/"
  "robust|tests/robust|$NODE_TEST --test-concurrency=1 tests/robust/"
  "deb|tests/deb|$NODE_TEST --test-concurrency=1 tests/deb/"
  "hosting|tests/hosting|$NODE_TEST --test-concurrency=1 tests/hosting/"
)
# `run-suites.sh unit`: the quick loop only.
if [ "${1:-}" = unit ]; then SUITES=("${UNIT[@]}"); else SUITES=("${UNIT[@]}" "${REST[@]}"); fi

pass=0; skip=0; fail=0; broken=()
for s in "${SUITES[@]}"; do
  IFS='|' read -r name needs cmd <<<"$s"
  if [ ! -e "$needs" ]; then
    echo "=== suite $name: $needs is missing (not built?)"
    echo "=== suite $name: 0 passed, 1 failed, 0 skipped (missing)"
    fail=$((fail + 1)); broken+=("$name")
    continue
  fi
  XML="$LOGS/$name.xml"
  rm -f "$XML"
  cmd=${cmd//\$XML/$XML}
  echo "=== suite $name: $cmd"
  $cmd 2>&1 | tee "$LOGS/$name.log"
  rc=${PIPESTATUS[0]}
  # The runner's own report: no report, or one without a single test, fails the suite.
  if read -r p k f < <(node tests/lib/junit-count.mjs "$XML") && [ $((p + k + f)) -gt 0 ]; then
    why=""
  else
    p=${p:-0}; k=${k:-0}; f=${f:-0}; why=", no test ran"
    [ -e "$XML" ] || why=", no report"
    [ "$f" -eq 0 ] && f=1
  fi
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  [ "$rc" -ne 0 ] || [ -n "$why" ] && broken+=("$name")
  echo "=== suite $name: $p passed, $f failed, $k skipped (exit $rc$why)"
  pass=$((pass + p)); skip=$((skip + k)); fail=$((fail + f))
done

[ ${#broken[@]} -gt 0 ] && echo "failing suites: ${broken[*]}"
echo "tests: $pass passed, $fail failed, $skip skipped"
[ "$fail" -eq 0 ] && [ ${#broken[@]} -eq 0 ]

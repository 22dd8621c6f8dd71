#!/usr/bin/env bash
# Runs every test suite in turn, keeps each log in build/test-logs/, and closes with one
# summary line over all suites. Suites run one after another: several of them bind the
# launcher's fixed loopback port.
set -uo pipefail
cd "$(dirname "$0")/.."
LOGS=build/test-logs
mkdir -p "$LOGS"

has_node_tests() { compgen -G "$1/*.test.mjs" >/dev/null; }

# name | command
SUITES=()
[ -f build/tools/CTestTestfile.cmake ] && SUITES+=("tools|ctest --test-dir build/tools --output-on-failure")
[ -f build/launcher/CTestTestfile.cmake ] && SUITES+=("launcher-unit|ctest --test-dir build/launcher --output-on-failure")
has_node_tests tests/web && SUITES+=("web|node --test --test-reporter=spec tests/web/")
has_node_tests tests/launcher && SUITES+=("launcher|node --test --test-reporter=spec --test-concurrency=1 tests/launcher/")
has_node_tests tests/browser && SUITES+=("browser|node --test --test-reporter=spec --test-concurrency=1 tests/browser/")
has_node_tests tests/robust && SUITES+=("robust|node --test --test-reporter=spec --test-concurrency=1 tests/robust/")
has_node_tests tests/deb && SUITES+=("deb|node --test --test-reporter=spec --test-concurrency=1 tests/deb/")
has_node_tests tests/hosting && SUITES+=("hosting|node --test --test-reporter=spec --test-concurrency=1 tests/hosting/")

pass=0; fail=0; broken=()
for s in "${SUITES[@]}"; do
  name=${s%%|*}; cmd=${s#*|}
  echo "=== suite $name: $cmd"
  $cmd 2>&1 | tee "$LOGS/$name.log"
  rc=${PIPESTATUS[0]}
  # ctest: "100% tests passed, 0 tests failed out of 12"; node: "ℹ pass 5" / "ℹ fail 0".
  p=0; f=0
  if line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$LOGS/$name.log" | tail -n1); then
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

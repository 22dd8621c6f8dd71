#!/usr/bin/env bash
# Stands in for Chromium in tests: records its arguments, takes the profile's lock the way
# Chromium does (a SingletonLock link naming host-pid) and stays until it is killed.
set -u
profile=""
for a in "$@"; do
  case "$a" in --user-data-dir=*) profile=${a#--user-data-dir=} ;; esac
done
if [ -n "${FAKE_BROWSER_LOG:-}" ]; then printf '%s\n' "$@" > "$FAKE_BROWSER_LOG"; fi
if [ -n "$profile" ]; then
  mkdir -p "$profile"
  ln -sfn "$(hostname)-$$" "$profile/SingletonLock"
fi
exec sleep "${FAKE_BROWSER_SECONDS:-100000}"

# Every test suite; each one is listed in tests/run-suites.sh.
test: site native windows
	@bash tests/run-suites.sh

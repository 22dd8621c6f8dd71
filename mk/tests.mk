# Every test suite; each one is listed in tests/run-suites.sh.
test: site native windows deb
	@bash tests/run-suites.sh

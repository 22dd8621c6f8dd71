# The test suites, each listed in tests/run-suites.sh.
#   make test    every suite (the launcher builds, the browser and robustness suites too)
#   make unit    the quick loop: the tools' and the launcher's unit tests and the web core
# "+": the suites build launcher variants with make, which share this make's job slots.
test: site native windows deb tools-tests launcher-unit
	+@bash tests/run-suites.sh

unit: tools-tests launcher-unit
	+@bash tests/run-suites.sh unit

.PHONY: unit tools-tests

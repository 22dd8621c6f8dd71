# The test suites, each listed in tests/run-suites.sh.
#   make test    every suite (the launcher builds, the browser and robustness suites too)
#   make unit    the quick loop: the tools' and the launcher's unit tests and the web core
#   make calibration  the table of the predicted chance against simulated learners of each kind
#   make calibration-held-out  the same for the kinds of learners kept apart from the model's making
# The suites build launcher variants with a make of their own: it gets no job server from this
# one (node passes none on), so MAKEFLAGS starts empty; the settings are in the environment.
test: site native windows deb tools-tests launcher-unit
	@MAKEFLAGS= bash tests/run-suites.sh

unit: tools-tests launcher-unit
	@MAKEFLAGS= bash tests/run-suites.sh unit

# The simulation reads the number of options per question from the data file of the site.
calibration: site
	@node tests/sim/calibration.mjs

calibration-held-out: site
	@node tests/sim/calibration.mjs --held-out

.PHONY: unit tools-tests calibration calibration-held-out

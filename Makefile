# Vexaro: the front door of the build.
#   make run       build everything and start the launcher just built (NATIVE_DIR, VEXARO_PORT)
#   make test      every test suite
#   make unit      the quick suites: tools, launcher unit tests, web core (seconds)
#   make site      the served tree in build/site/
#   make native    the launcher for this machine, build/native/vexaro
#   make windows   build/windows/Vexaro.exe
#   make bench     the benchmarks (report in build/bench/report.md)
SHELL := /bin/bash
.DEFAULT_GOAL := site
ROOT := $(abspath .)
BUILD := $(ROOT)/build
SITE := $(BUILD)/site

# Build settings.
VEXARO_BANK ?= $(abspath $(ROOT)/../shared/bank)
VEXARO_AUTHOR ?= Nhóm phát triển Vexaro
VEXARO_PHONE ?=
VEXARO_TOKEN ?= 20261218025943
VEXARO_PORT ?= 48610
# The program's version (the Windows version block carries it as N.N.N.0, the package as N.N.N).
VEXARO_VERSION ?= 1.0.1
# Where a hosted copy of the web app lives (an https address), for the hand-over QR code.
VEXARO_PUBLIC_URL ?=
# Set to 1 for a site without question data (the no-data notice).
VEXARO_EMPTY_BANK ?= 0
export VEXARO_BANK VEXARO_AUTHOR VEXARO_PHONE VEXARO_TOKEN VEXARO_PORT VEXARO_VERSION VEXARO_PUBLIC_URL

JOBS ?= $(shell nproc)
# Parallel by default; a -j on the command line (make -j1) wins.
ifeq ($(filter -j%,$(MAKEFLAGS)),)
MAKEFLAGS += -j$(JOBS)
endif
# One short line per build step: $(call say,STEP,what) before a recipe line.
say = @printf '  %-7s %s\n' '$(1)' '$(2)';

SETUP_STAMP := $(BUILD)/.setup-stamp
setup: $(SETUP_STAMP)
$(SETUP_STAMP): tools/setup.sh package-lock.json
	@bash tools/setup.sh
	@mkdir -p $(BUILD) && touch $@

include mk/site.mk
include mk/launcher.mk
include mk/tests.mk
include mk/bench.mk
include mk/screenshots.mk
include mk/deb.mk

run: native
	$(L_NATIVE)/vexaro

clean:
	rm -rf $(BUILD)/site $(BUILD)/native $(BUILD)/windows $(BUILD)/tools $(BUILD)/gen

format:
	find launcher tools tests -name '*.cpp' -o -name '*.h' | xargs -r clang-format -i

.PHONY: setup run clean format site native windows test unit bench screenshots

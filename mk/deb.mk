# The Debian package of the native launcher: build/deb/vexaro_<version>_amd64.deb.
#   make deb
#   make deb-only NATIVE_DIR=build/lt/x VEXARO_PORT=... DEB_DIR=build/lt/x-deb   (a variant)
DEB_DIR ?= build/deb
VEXARO_MAINTAINER ?= $(VEXARO_AUTHOR) <lienhe@vexaro.vn>
export VEXARO_MAINTAINER
DEB := $(abspath $(DEB_DIR))/vexaro_$(VEXARO_VERSION)_amd64.deb

deb: site deb-only
deb-only: $(DEB)
$(DEB): $(L_NATIVE)/vexaro tools/mkdeb.sh $(wildcard packaging/linux/*) branding/icon.svg \
    branding/portrait.svg
	@echo "deb      $(DEB_DIR)/$(@F)"
	@bash tools/mkdeb.sh $(L_NATIVE)/vexaro $(@D) >/dev/null

.PHONY: deb deb-only

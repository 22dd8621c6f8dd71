# Benchmarks: one table, printed and written to build/bench/report.md.
# The launcher figures use a build of their own on BENCH_PORT, so that they never meet a
# running app on the default port; nginx runs from a private configuration on BENCH_NGINX_PORT.
# Both follow VEXARO_TEST_PORT_BASE, like the test ports (tests/lib/config.mjs).
BENCH_BASE := $(or $(VEXARO_TEST_PORT_BASE),20630)
BENCH_PORT ?= $(shell echo $$(( $(BENCH_BASE) + 1 )))
BENCH_NGINX_PORT ?= $(shell echo $$(( $(BENCH_BASE) + 3 )))
BENCH_NATIVE_DIR := $(BUILD)/native-$(BENCH_PORT)
# The same site with an application script built without the compile hint, for the first
# route's comparison.
BENCH_NOHINT_SITE := $(BUILD)/bench/site-nohint

bench: site
	@$(MAKE) --no-print-directory native-only VEXARO_PORT=$(BENCH_PORT) NATIVE_DIR=$(BENCH_NATIVE_DIR) \
	  || echo "bench: the launcher build failed; its rows will say so"
	@$(MAKE) --no-print-directory native-only VEXARO_PORT=$(BENCH_PORT) VEXARO_SERVE_THREADS=1 \
	  NATIVE_DIR=$(BENCH_NATIVE_DIR)-t1 || echo "bench: the one-thread build failed; its rows will say so"
	@$(MAKE) --no-print-directory windows || echo "bench: make windows failed; its size row will say so"
	@rm -rf $(BENCH_NOHINT_SITE) && mkdir -p $(dir $(BENCH_NOHINT_SITE)) && cp -r $(SITE) $(BENCH_NOHINT_SITE) \
	  && node tools/webbuild.mjs $(BENCH_NOHINT_SITE) $(WEBBUILD_FLAGS) --no-compile-hint \
	  || echo "bench: the site without the compile hint failed; its row will say so"
	@node bench/run.mjs --nohint-site $(BENCH_NOHINT_SITE) --bin $(BENCH_NATIVE_DIR)/vexaro --bin1 $(BENCH_NATIVE_DIR)-t1/vexaro \
	  --threads $(VEXARO_SERVE_THREADS) --port $(BENCH_PORT) \
	  --nginx-port $(BENCH_NGINX_PORT) --exe $(BUILD)/windows/Vexaro.exe --out $(BUILD)/bench/report.md

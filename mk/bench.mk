# Benchmarks: one table, printed and written to build/bench/report.md.
# The launcher figures use a build of their own on BENCH_PORT, so that they never meet a
# running app on the default port; nginx runs from a private configuration on BENCH_NGINX_PORT.
# Both follow VEXARO_TEST_PORT_BASE, like the test ports (tests/lib/config.mjs).
BENCH_BASE := $(or $(VEXARO_TEST_PORT_BASE),20630)
BENCH_PORT ?= $(shell echo $$(( $(BENCH_BASE) + 1 )))
BENCH_NGINX_PORT ?= $(shell echo $$(( $(BENCH_BASE) + 3 )))
BENCH_NATIVE_DIR := $(BUILD)/native-$(BENCH_PORT)
# The same site with the application script's start in the other forms the build can write
# (tools/webbuild.mjs --start=…), for the first route's comparison.
BENCH_FORM_SITES := $(BUILD)/bench/site-plain $(BUILD)/bench/site-hint

bench: site
	@$(MAKE) --no-print-directory native-only VEXARO_PORT=$(BENCH_PORT) NATIVE_DIR=$(BENCH_NATIVE_DIR) \
	  || echo "bench: the launcher build failed; its rows will say so"
	@$(MAKE) --no-print-directory native-only VEXARO_PORT=$(BENCH_PORT) VEXARO_SERVE_THREADS=1 \
	  NATIVE_DIR=$(BENCH_NATIVE_DIR)-t1 || echo "bench: the one-thread build failed; its rows will say so"
	@$(MAKE) --no-print-directory windows || echo "bench: make windows failed; its size row will say so"
	@for d in $(BENCH_FORM_SITES); do \
	  rm -rf $$d && mkdir -p $$(dirname $$d) && cp -r $(SITE) $$d \
	  && node tools/webbuild.mjs $$d $(WEBBUILD_FLAGS) --start=$${d##*/site-} \
	  || echo "bench: $$d failed; its row will say so"; \
	done
	@node bench/run.mjs --form-sites $(BUILD)/bench --bin $(BENCH_NATIVE_DIR)/vexaro --bin1 $(BENCH_NATIVE_DIR)-t1/vexaro \
	  --threads $(VEXARO_SERVE_THREADS) --port $(BENCH_PORT) \
	  --nginx-port $(BENCH_NGINX_PORT) --exe $(BUILD)/windows/Vexaro.exe --out $(BUILD)/bench/report.md

# The served tree $(SITE) (build/site/) from app/, web/, branding/ and the official bank, and
# the build tools that make it (tools/, a CMake project in build/tools with its ctest suite).
#   make site          the tree; $(BUILD)/site.stamp is touched once it is complete
#   make site-empty    the same tree without questions, in build/site-empty/
#   make artwork       regenerates the committed icons and portrait from branding/
#   $(BRAND_JSON)      the author credit (build/gen/brand.json), also read by the launcher

TOOLS_BUILD := $(BUILD)/tools
BANKGEN := $(TOOLS_BUILD)/bankgen
SWGEN := $(TOOLS_BUILD)/swgen
BRANDGEN := $(TOOLS_BUILD)/brandgen
EXPLAINGEN := $(TOOLS_BUILD)/explaingen
PACK := $(TOOLS_BUILD)/pack
RESGEN := $(TOOLS_BUILD)/resgen
GEN := $(BUILD)/gen
BRAND_JSON := $(GEN)/brand.json
SITE_STAMP := $(SITE).stamp
SITE_GEN := $(GEN)/site
ESBUILD := node_modules/.bin/esbuild

TOOLS_TEST_SRC := $(shell find tests/tools -name '*.cpp' -o -name '*.h')
WEB_SRC := $(shell find web -type f)
CSS_PARTS := $(sort $(wildcard app/css/*.css))
ICONS := $(SITE)/icons/icon-192.png $(SITE)/icons/icon-512.png
PORTRAIT := branding/portrait.jpg
BANK_JSON := $(wildcard $(VEXARO_BANK)/questions.json)
BANK_IMGS := $(sort $(wildcard $(VEXARO_BANK)/img/*.webp))
CONTENT := $(sort $(wildcard content/explain/*)) content/spelling.json

# $(call track,NAME,TEXT): the file $(SITE_GEN)/NAME holds TEXT and is rewritten only when TEXT
# changes, so that rules can depend on settings and on the set of files in a folder.
$(shell mkdir -p $(SITE_GEN))
track = $(file > $(SITE_GEN)/$1.new,$2)$(shell cmp -s $(SITE_GEN)/$1.new $(SITE_GEN)/$1 \
  && rm -f $(SITE_GEN)/$1.new || mv -f $(SITE_GEN)/$1.new $(SITE_GEN)/$1)
$(call track,brand.vars,$(VEXARO_AUTHOR)|$(VEXARO_PHONE)|$(VEXARO_PUBLIC_URL))
$(call track,web.list,$(WEB_SRC))
$(call track,css.list,$(CSS_PARTS))
$(call track,content.list,$(CONTENT))
ifeq ($(VEXARO_EMPTY_BANK),1)
$(call track,bank-$(notdir $(SITE)).list,empty)
BANK_DEPS :=
BANK_ARGS := --empty
# Without questions there is nothing to explain: no data/explain.js.
EXPLAIN_JS :=
PRECACHE_COUNT := 19
else
$(call track,bank-$(notdir $(SITE)).list,$(VEXARO_BANK) $(BANK_IMGS))
# Without a bank folder, bankgen runs anyway and says where the bank is expected.
BANK_DEPS := $(if $(BANK_JSON),$(BANK_JSON) $(BANK_IMGS),site-no-bank)
BANK_ARGS := --bank "$(VEXARO_BANK)"
EXPLAIN_JS := $(SITE)/data/explain.js
PRECACHE_COUNT := 338
endif

site: $(SITE_STAMP)
# The tools' test program (GoogleTest) is built only for the test targets.
tools-tests: $(TOOLS_BUILD)/tests.stamp

site-empty:
	@$(MAKE) --no-print-directory site SITE=$(BUILD)/site-empty VEXARO_EMPTY_BANK=1

artwork:
	@bash branding/regenerate.sh

.PHONY: site-empty artwork site-no-bank

# The tools: configured once (which builds them all in one go), then each rebuilt when its own
# sources change: a tool's binary changes only with them, so only the site steps that run it
# follow. One cmake runs at a time in the build folder (parallel make may ask for several);
# its progress is shown one line per step, its whole output is in build/tools/*.log.
TOOLS := bankgen swgen brandgen explaingen pack resgen
TOOLS_SHARED_SRC := $(wildcard tools/common/*) tools/CMakeLists.txt
# Tools whose code another tool uses.
TOOLS_USES_explaingen := bankgen
TOOLS_CMAKE = flock $(TOOLS_BUILD)/.lock cmake --build $(TOOLS_BUILD) -j $(JOBS)
TOOLS_PROGRESS := sed -un \
  -e 's|^\[ *[0-9]*%\] Building CXX object CMakeFiles/[^/]*\.dir/.*/\(tests/tools/[^/]*\)\.o$$|  CXX     \1|p' \
  -e 's|^\[ *[0-9]*%\] Building CXX object CMakeFiles/[^/]*\.dir/\(.*\)\.o$$|  CXX     tools/\1|p' \
  -e 's|^\[ *[0-9]*%\] Linking CXX executable \(.*\)$$|  LINK    build/tools/\1|p'
# $(call tools_build,TARGETS,LOG)
tools_build = set -o pipefail; $(TOOLS_CMAKE) --target $(1) 2>&1 | tee $(TOOLS_BUILD)/$(2).log \
  | $(TOOLS_PROGRESS) || { cat $(TOOLS_BUILD)/$(2).log; exit 1; }

$(TOOLS_BUILD)/CMakeCache.txt: tools/CMakeLists.txt | $(SETUP_STAMP)
	@mkdir -p $(TOOLS_BUILD)
	$(call say,CMAKE,configure tools)cmake -S tools -B $(TOOLS_BUILD) -DCMAKE_BUILD_TYPE=Release > $(TOOLS_BUILD)/configure.log 2>&1 \
	  || { cat $(TOOLS_BUILD)/configure.log; exit 1; }
	@$(call tools_build,tools,build)
	@touch $@

# $(TOOLS_BUILD)/.NAME.stamp says when the tool was last brought up to date; the binary itself
# keeps the time cmake last linked it.
define TOOL_RULE
$(TOOLS_BUILD)/.$(1).stamp: $(wildcard $(foreach t,$(1) $(TOOLS_USES_$(1)),tools/$(t)/*)) \
    $(TOOLS_SHARED_SRC) $(TOOLS_BUILD)/CMakeCache.txt
	@$$(call tools_build,$(1),build-$(1))
	@touch $$@
$(TOOLS_BUILD)/$(1): $(TOOLS_BUILD)/.$(1).stamp
	@:
endef
$(foreach t,$(TOOLS),$(eval $(call TOOL_RULE,$(t))))

# The tools' test program, for ctest, after the tools.
$(TOOLS_BUILD)/tests.stamp: $(TOOLS_TEST_SRC) $(BANKGEN) $(SWGEN) $(BRANDGEN) $(EXPLAINGEN) \
    $(PACK) $(RESGEN)
	$(call say,CMAKE,tools_test)$(call tools_build,tools_test,build-tests)
	@touch $@

# The author credit.
$(BRAND_JSON): $(SITE_GEN)/brand.vars $(BRANDGEN)
	$(call say,BRAND,$@)$(BRANDGEN) json "$$VEXARO_AUTHOR" "$$VEXARO_PHONE" "$$VEXARO_PUBLIC_URL" $@
	@touch $@

$(SITE)/index.html: app/index.html $(BRAND_JSON) $(BRANDGEN)
	$(call say,FILL,$@)$(BRANDGEN) fill $(BRAND_JSON) html $< $@

$(SITE)/manifest.webmanifest: app/manifest.webmanifest $(BRAND_JSON) $(BRANDGEN)
	$(call say,FILL,$@)$(BRANDGEN) fill $(BRAND_JSON) json $< $@

$(SITE)/icons/%.png: app/icons/%.png
	@mkdir -p $(@D)
	$(call say,COPY,$@)cp $< $@

# The launcher port of the build, which the page knows the launcher by; rewritten when it
# changes. Launcher variants built alone (native-only, windows-only, deb-only, as the tests and
# the benchmarks do) embed the site as it is and never rebuild it for their port.
VARIANT_GOALS := native-only windows-only deb-only
$(SITE_GEN)/port: $(if $(filter $(VARIANT_GOALS),$(MAKECMDGOALS)),,FORCE)
	@echo '$(VEXARO_PORT)' | grep -Eqx '[0-9]{1,5}' || { echo "VEXARO_PORT must be a port number"; exit 1; }
	@echo '$(VEXARO_PORT)' > $@.tmp && { cmp -s $@.tmp $@ && rm -f $@.tmp || mv -f $@.tmp $@; }

# The application script and the scripts of the pages it loads when first shown (pages/), all
# strict-mode functions, minified (less for the browser to parse before the first page); the
# application script opens with the compile hint (tools/webbuild.mjs).
WEBBUILD_FLAGS = --minify '--banner:js="use strict";' \
  --define:__VEXARO_BRAND__="$$(cat $(BRAND_JSON))" --define:__VEXARO_PORT__="$$(cat $(SITE_GEN)/port)"
$(SITE)/app.js: $(WEB_SRC) $(SITE_GEN)/web.list $(BRAND_JSON) $(SITE_GEN)/port tools/webbuild.mjs tools/modgraph.mjs \
  package-lock.json | $(SETUP_STAMP)
	@mkdir -p $(@D)
	$(call say,ESBUILD,$@ $(SITE)/pages)node tools/webbuild.mjs $(SITE) $(WEBBUILD_FLAGS)

# The style sheet: the parts in file-name order, with the portrait inline, minified (less for
# the browser to parse before the first page).
$(SITE)/style.css: $(CSS_PARTS) $(SITE_GEN)/css.list $(PORTRAIT) package-lock.json | $(SETUP_STAMP)
	@mkdir -p $(@D)
	$(call say,CSS,$@)cat /dev/null $(CSS_PARTS) \
	  | sed "s|__VEXARO_PORTRAIT__|data:image/jpeg;base64,$$(base64 -w0 $(PORTRAIT))|g" \
	  | $(ESBUILD) --loader=css --minify --log-level=warning > $@.tmp
	@mv -f $@.tmp $@

# The question data and the illustrations (bankgen checks the bank before it writes anything).
$(SITE)/data/questions.js: $(BANK_DEPS) $(SITE_GEN)/bank-$(notdir $(SITE)).list $(BANKGEN)
	$(call say,BANKGEN,$(SITE)/data $(SITE)/img)$(BANKGEN) $(BANK_ARGS) --out $(SITE) >/dev/null

# The explanations and tips (explaingen checks them against the bank before it writes).
$(SITE)/data/explain.js: $(CONTENT) $(SITE_GEN)/content.list $(BANK_DEPS) $(EXPLAINGEN)
	$(call say,EXPLAIN,$@)$(EXPLAINGEN) --content content/explain --bank "$(VEXARO_BANK)" --out $(SITE) \
	  --spelling content/spelling.json

# The offline worker, last: its list and cache name come from every other file of the tree,
# whose number PRECACHE_COUNT gives ("./", the page, its scripts (the application script, 10
# page scripts and the script they share), style, manifest, icons and question data; with a bank,
# the explanations and the illustrations as well): the one place that number is written; the
# tests count the tree,
# so files that no rule here makes are removed first (bankgen keeps img/ to the bank's list).
SITE_OWN := index.html app.js style.css sw.js manifest.webmanifest data/questions.js \
  icons/icon-192.png icons/icon-512.png $(if $(EXPLAIN_JS),data/explain.js)
$(SITE)/sw.js: app/sw.js $(SWGEN) $(SITE)/index.html $(SITE)/manifest.webmanifest $(ICONS) \
  $(SITE)/app.js $(SITE)/style.css $(SITE)/data/questions.js $(EXPLAIN_JS)
	@find $(SITE) \( -path $(SITE)/img -o -path $(SITE)/pages \) -prune -o ! -type d $(foreach f,$(SITE_OWN),! -path $(SITE)/$f) \
	  -exec rm -f {} +
	$(call say,SWGEN,$@)$(SWGEN) $(SITE) app/sw.js --expect $(PRECACHE_COUNT) >/dev/null

$(SITE_STAMP): $(SITE)/sw.js
	@touch $@

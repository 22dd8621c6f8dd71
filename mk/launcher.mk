# The launcher: build/native/vexaro for this machine, build/windows/Vexaro.exe for Windows,
# both from launcher/ over the embedded tree build/site/, and the unit tests in build/launcher.
#   make native VEXARO_TOKEN=20270101000000
#   make native VEXARO_PORT=48600 NATIVE_DIR=build/native-48600   (a variant beside the default)
#   make native-only ...                                          (the same, without make site)

NATIVE_DIR ?= build/native
WINDOWS_DIR ?= build/windows
L_NATIVE := $(abspath $(NATIVE_DIR))
L_WINDOWS := $(abspath $(WINDOWS_DIR))
# The tree to embed and the stamp that says it is complete.
L_SITE_DIR ?= $(SITE)
L_SITE_STAMP ?= $(BUILD)/site.stamp
# Inputs of the Windows resources.
L_BRAND_JSON ?= $(BUILD)/gen/brand.json
EXE_ICONS ?= $(ROOT)/branding/exe

L_SRC := $(ROOT)/launcher
L_OBJ := $(BUILD)/launcher-obj
L_ASSETS ?= $(L_OBJ)/assets
HTTPLIB := $(BUILD)/deps/httplib

L_CORE := handshake winpath window routes assets cli net_httplib main
L_WARN := -Wall -Wextra -Werror
L_CXXFLAGS := -std=c++17 -O2 $(L_WARN) -I$(L_SRC) -isystem $(HTTPLIB)
L_DEPFLAGS := -MMD -MP

CXX_NATIVE ?= g++
CXX_WIN ?= x86_64-w64-mingw32-g++-posix
WINDRES ?= x86_64-w64-mingw32-windres
L_WIN_LDFLAGS := -static -static-libgcc -static-libstdc++ -s -mwindows \
  -Wl,--tsaware,--major-os-version,6,--minor-os-version,1,--major-subsystem-version,6,--minor-subsystem-version,1,--dynamicbase,--nxcompat,--high-entropy-va

native: site native-only launcher-unit
windows: site windows-only
native-only: $(L_NATIVE)/vexaro
windows-only: $(L_WINDOWS)/Vexaro.exe
.PHONY: native-only windows-only launcher-unit launcher-fake-exe FORCE

# The header comes from tools/setup.sh.
$(HTTPLIB)/httplib.h: | $(SETUP_STAMP)
	@test -f $@ || bash tools/setup.sh

# --- the embedded tree ---
$(L_OBJ)/tools/pack: $(L_SRC)/pack/pack.cpp
	@mkdir -p $(@D)
	$(CXX_NATIVE) -std=c++17 -O2 $(L_WARN) -o $@ $<
$(L_ASSETS)/assets.bin: $(L_SITE_STAMP) $(L_OBJ)/tools/pack
	@mkdir -p $(@D)
	$(L_OBJ)/tools/pack $(L_SITE_DIR) $@ $(L_ASSETS)/assets_index.cpp
$(L_ASSETS)/assets_index.cpp: $(L_ASSETS)/assets.bin
	@test -f $@

# --- build settings, rewritten only when they change ---
define L_CONFIG
	@mkdir -p $(@D)
	@echo '$(VEXARO_TOKEN)' | grep -Eqx '[0-9]{14}' || { echo "VEXARO_TOKEN must be 14 digits"; exit 1; }
	@echo '$(VEXARO_PORT)' | grep -Eqx '[0-9]{1,5}' || { echo "VEXARO_PORT must be a port number"; exit 1; }
	@echo '$(VEXARO_VERSION)' | grep -Eqx '[0-9]+\.[0-9]+\.[0-9]+' || { echo "VEXARO_VERSION must be N.N.N"; exit 1; }
	@printf '// Written by the build; do not edit.\n#include "config.h"\nnamespace vexaro {\nconst char kVersion[] = "%s";\nconst char kVersionToken[] = "%s";\nconst int kPort = %s;\n}  // namespace vexaro\n' \
	  '$(VEXARO_VERSION)' '$(VEXARO_TOKEN)' '$(VEXARO_PORT)' > $@.tmp
	@cmp -s $@.tmp $@ && rm -f $@.tmp || mv $@.tmp $@
endef
$(L_NATIVE)/gen/config.cpp: FORCE
	$(L_CONFIG)
$(L_WINDOWS)/gen/config.cpp: FORCE
	$(L_CONFIG)

# --- native (objects shared by every variant; written atomically) ---
L_N_OBJS := $(addprefix $(L_OBJ)/native/,$(addsuffix .o,$(L_CORE) platform_posix))
$(L_OBJ)/native/%.o: $(L_SRC)/%.cpp $(HTTPLIB)/httplib.h
	@mkdir -p $(@D)
	$(CXX_NATIVE) $(L_CXXFLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/native/assets_blob.o: $(L_SRC)/assets_blob.S $(L_ASSETS)/assets.bin
	@mkdir -p $(@D)
	$(CXX_NATIVE) -c -DVEXARO_ASSET_BLOB='"$(L_ASSETS)/assets.bin"' $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/native/assets_index.o: $(L_ASSETS)/assets_index.cpp
	$(CXX_NATIVE) $(L_CXXFLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_NATIVE)/vexaro: $(L_N_OBJS) $(L_OBJ)/native/assets_blob.o $(L_OBJ)/native/assets_index.o $(L_NATIVE)/gen/config.cpp
	$(CXX_NATIVE) $(L_CXXFLAGS) -o $@.tmp $(filter %.o,$^) $(L_NATIVE)/gen/config.cpp -pthread
	@mv $@.tmp $@

# --- Windows ---
L_W_OBJS := $(addprefix $(L_OBJ)/windows/,$(addsuffix .o,$(L_CORE) platform_win32))
$(L_OBJ)/windows/%.o: $(L_SRC)/%.cpp $(HTTPLIB)/httplib.h
	@mkdir -p $(@D)
	$(CXX_WIN) $(L_CXXFLAGS) $(L_DEPFLAGS) -D_WIN32_WINNT=0x0601 -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/windows/assets_blob.o: $(L_SRC)/assets_blob.S $(L_ASSETS)/assets.bin
	@mkdir -p $(@D)
	$(CXX_WIN) -c -DVEXARO_ASSET_BLOB='"$(L_ASSETS)/assets.bin"' $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/windows/assets_index.o: $(L_ASSETS)/assets_index.cpp
	$(CXX_WIN) $(L_CXXFLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/tools/resgen: $(L_SRC)/pack/resgen.cpp
	@mkdir -p $(@D)
	$(CXX_NATIVE) -std=c++17 -O2 $(L_WARN) -o $@ $<
$(L_WINDOWS)/gen/vexaro.rc: $(L_OBJ)/tools/resgen $(L_BRAND_JSON) $(L_SRC)/res/vexaro.manifest \
    $(wildcard $(EXE_ICONS)/icon-*.png)
	@mkdir -p $(@D)
	$(L_OBJ)/tools/resgen $(L_BRAND_JSON) $(EXE_ICONS) $(L_SRC)/res/vexaro.manifest $@ $(@D)/vexaro.ico
$(L_WINDOWS)/gen/res.o: $(L_WINDOWS)/gen/vexaro.rc
	$(WINDRES) -c 65001 -O coff -i $< -o $@
$(L_WINDOWS)/Vexaro.exe: $(L_W_OBJS) $(L_OBJ)/windows/assets_blob.o $(L_OBJ)/windows/assets_index.o \
    $(L_WINDOWS)/gen/res.o $(L_WINDOWS)/gen/config.cpp
	$(CXX_WIN) $(L_CXXFLAGS) -D_WIN32_WINNT=0x0601 -o $@.tmp.exe $(filter %.o,$^) \
	  $(L_WINDOWS)/gen/config.cpp $(L_WIN_LDFLAGS) -lws2_32
	@mv $@.tmp.exe $@

# The stand-in browser for the tests under Wine.
L_FAKE_EXE := $(L_OBJ)/windows-test/fake-browser.exe
launcher-fake-exe: $(L_FAKE_EXE)
$(L_FAKE_EXE): $(ROOT)/tests/launcher/wine/fake-browser.cpp
	@mkdir -p $(@D)
	$(CXX_WIN) -std=c++17 -O2 $(L_WARN) -municode -static -o $@ $< -lshell32

# --- unit tests (GoogleTest, run by ctest in build/launcher) ---
# Serialised with flock: several variant builds may run at once.
test: launcher-unit
launcher-unit: $(HTTPLIB)/httplib.h
	@mkdir -p $(BUILD)/launcher
	@flock $(BUILD)/launcher.lock sh -c 'cmake -S $(L_SRC) -B $(BUILD)/launcher -DHTTPLIB_DIR=$(HTTPLIB) \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null && cmake --build $(BUILD)/launcher -j $(JOBS) >$(BUILD)/launcher/build.log 2>&1 || { cat $(BUILD)/launcher/build.log; exit 1; }'

-include $(wildcard $(L_OBJ)/native/*.d $(L_OBJ)/windows/*.d)

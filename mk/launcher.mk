# The launcher: build/native/vexaro for this machine, build/windows/Vexaro.exe for Windows,
# both from launcher/ over the embedded tree build/site/, and the unit tests
# (build/launcher/launcher_unit, linked from the same objects; built by `make unit` and `make test`).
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
# Boost (Asio, Beast) for the Windows build: a folder that holds only boost/, from Debian's headers.
BOOST_WIN := $(BUILD)/deps/boost-include
BOOST_HEADERS ?= /usr/include/boost
VEXARO_SERVE_THREADS ?= 2

# The launcher's sources besides main and the platform: the one list that the executables and
# the unit tests are linked from.
L_CORE := handshake winpath window routes assets cli net_http net_deadlines net_cap net_session \
  net_send net_loop net_server net_get
L_WARN := -Wall -Wextra -Werror
L_CXXFLAGS := -std=c++17 -O2 $(L_WARN) -I$(L_SRC)
L_DEPFLAGS := -MMD -MP

CXX_NATIVE ?= g++
CXX_WIN ?= x86_64-w64-mingw32-g++-posix
WINDRES ?= x86_64-w64-mingw32-windres
L_WIN_LDFLAGS := -static -static-libgcc -static-libstdc++ -s -mwindows \
  -Wl,--tsaware,--major-os-version,6,--minor-os-version,1,--major-subsystem-version,6,--minor-subsystem-version,1,--dynamicbase,--nxcompat,--high-entropy-va

native: site native-only
windows: site windows-only
native-only: $(L_NATIVE)/vexaro
windows-only: $(L_WINDOWS)/Vexaro.exe
.PHONY: native-only windows-only launcher-unit launcher-fake-exe FORCE

$(BOOST_WIN)/boost: | $(SETUP_STAMP)
	@test -d $(BOOST_HEADERS) || bash tools/setup.sh
	@mkdir -p $(@D) && ln -sfn $(BOOST_HEADERS) $@

# --- the embedded tree ---
L_TYPES := $(ROOT)/deploy/content-types.json
$(L_ASSETS)/assets.bin: $(L_SITE_STAMP) $(PACK) $(L_TYPES)
	@mkdir -p $(@D)
	$(call say,PACK,$(L_SITE_DIR))$(PACK) $(L_SITE_DIR) $(L_TYPES) $@ $(L_ASSETS)/assets_index.cpp >/dev/null
$(L_ASSETS)/assets_index.cpp: $(L_ASSETS)/assets.bin
	@test -f $@

# --- build settings, rewritten only when they change ---
define L_CONFIG
	@mkdir -p $(@D)
	@echo '$(VEXARO_TOKEN)' | grep -Eqx '[0-9]{14}' || { echo "VEXARO_TOKEN must be 14 digits"; exit 1; }
	@echo '$(VEXARO_PORT)' | grep -Eqx '[0-9]{1,5}' || { echo "VEXARO_PORT must be a port number"; exit 1; }
	@echo '$(VEXARO_VERSION)' | grep -Eqx '[0-9]+\.[0-9]+\.[0-9]+' || { echo "VEXARO_VERSION must be N.N.N"; exit 1; }
	@echo '$(VEXARO_SERVE_THREADS)' | grep -Eqx '[1-9]' || { echo "VEXARO_SERVE_THREADS must be 1 to 9"; exit 1; }
	@printf '// Written by the build; do not edit.\n#include "config.h"\nnamespace vexaro {\nconst char kVersion[] = "%s";\nconst char kVersionToken[] = "%s";\nconst int kPort = %s;\nconst int kServeThreads = %s;\n}  // namespace vexaro\n' \
	  '$(VEXARO_VERSION)' '$(VEXARO_TOKEN)' '$(VEXARO_PORT)' '$(VEXARO_SERVE_THREADS)' > $@.tmp
	@cmp -s $@.tmp $@ && rm -f $@.tmp || mv $@.tmp $@
endef
$(L_NATIVE)/gen/config.cpp: FORCE
	$(L_CONFIG)
$(L_WINDOWS)/gen/config.cpp: FORCE
	$(L_CONFIG)

# --- native (objects shared by every variant; written atomically) ---
# Debian's hardening flags (fortified functions, stack protector, full RELRO), from
# dpkg-buildflags once into a file of their own; without dpkg-buildflags the build goes on
# without them (setup installs dpkg-dev).
L_N_FLAGS_MK := $(L_OBJ)/native/buildflags.mk
$(L_N_FLAGS_MK):
	@mkdir -p $(@D)
	@command -v dpkg-buildflags >/dev/null && { \
	  f() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get $$1 | sed 's/ -g\b//;s/^-g //'; }; \
	  printf 'L_N_HARDEN_CXX := %s %s\nL_N_HARDEN_LD := %s\n' "$$(f CPPFLAGS)" "$$(f CXXFLAGS)" "$$(f LDFLAGS)" \
	    > $@.tmp && mv $@.tmp $@; }
-include $(L_N_FLAGS_MK)
L_N_CXXFLAGS := $(L_CXXFLAGS) $(L_N_HARDEN_CXX)
L_N_CORE := $(addprefix $(L_OBJ)/native/,$(addsuffix .o,$(L_CORE) platform_posix))
L_N_OBJS := $(L_N_CORE) $(L_OBJ)/native/main.o
$(L_OBJ)/native/%.o: $(L_SRC)/%.cpp $(wildcard $(L_N_FLAGS_MK)) | $(SETUP_STAMP)
	@mkdir -p $(@D)
	$(call say,CXX,native/$*.o)$(CXX_NATIVE) $(L_N_CXXFLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/native/assets_blob.o: $(L_SRC)/assets_blob.S $(L_ASSETS)/assets.bin
	@mkdir -p $(@D)
	$(call say,AS,native/assets_blob.o)$(CXX_NATIVE) -c -DVEXARO_ASSET_BLOB='"$(L_ASSETS)/assets.bin"' $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/native/assets_index.o: $(L_ASSETS)/assets_index.cpp
	$(call say,CXX,native/assets_index.o)$(CXX_NATIVE) $(L_N_CXXFLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_NATIVE)/vexaro: $(L_N_OBJS) $(L_OBJ)/native/assets_blob.o $(L_OBJ)/native/assets_index.o $(L_NATIVE)/gen/config.cpp
	$(call say,LINK,$@)$(CXX_NATIVE) $(L_N_CXXFLAGS) $(L_N_HARDEN_LD) -o $@.tmp $(filter %.o,$^) \
	  $(L_NATIVE)/gen/config.cpp -pthread -lz
	@mv $@.tmp $@

# --- Windows ---
L_W_OBJS := $(addprefix $(L_OBJ)/windows/,$(addsuffix .o,$(L_CORE) platform_win32 main))
L_W_FLAGS := -isystem $(BOOST_WIN) -D_WIN32_WINNT=0x0601
$(L_OBJ)/windows/%.o: $(L_SRC)/%.cpp | $(BOOST_WIN)/boost
	@mkdir -p $(@D)
	$(call say,CXX,windows/$*.o)$(CXX_WIN) $(L_CXXFLAGS) $(L_W_FLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/windows/assets_blob.o: $(L_SRC)/assets_blob.S $(L_ASSETS)/assets.bin
	@mkdir -p $(@D)
	$(call say,AS,windows/assets_blob.o)$(CXX_WIN) -c -DVEXARO_ASSET_BLOB='"$(L_ASSETS)/assets.bin"' $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_OBJ)/windows/assets_index.o: $(L_ASSETS)/assets_index.cpp
	$(call say,CXX,windows/assets_index.o)$(CXX_WIN) $(L_CXXFLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_WINDOWS)/gen/vexaro.rc: $(RESGEN) $(L_BRAND_JSON) $(L_SRC)/res/vexaro.manifest \
    $(wildcard $(EXE_ICONS)/icon-*.png)
	@mkdir -p $(@D)
	$(call say,RESGEN,$@)$(RESGEN) $(L_BRAND_JSON) $(EXE_ICONS) $(L_SRC)/res/vexaro.manifest $@ $(@D)/vexaro.ico
$(L_WINDOWS)/gen/res.o: $(L_WINDOWS)/gen/vexaro.rc
	$(call say,WINDRES,$@)$(WINDRES) -c 65001 -O coff -i $< -o $@
$(L_WINDOWS)/Vexaro.exe: $(L_W_OBJS) $(L_OBJ)/windows/assets_blob.o $(L_OBJ)/windows/assets_index.o \
    $(L_WINDOWS)/gen/res.o $(L_WINDOWS)/gen/config.cpp
	$(call say,LINK,$@)$(CXX_WIN) $(L_CXXFLAGS) -D_WIN32_WINNT=0x0601 -o $@.tmp.exe $(filter %.o,$^) \
	  $(L_WINDOWS)/gen/config.cpp $(L_WIN_LDFLAGS) -lws2_32 -lmswsock -lz
	@mv $@.tmp.exe $@

# The stand-in browser for the tests under Wine.
L_FAKE_EXE := $(L_OBJ)/windows-test/fake-browser.exe
launcher-fake-exe: $(L_FAKE_EXE)
$(L_FAKE_EXE): $(ROOT)/tests/launcher/wine/fake-browser.cpp
	@mkdir -p $(@D)
	$(CXX_WIN) -std=c++17 -O2 $(L_WARN) -municode -static -o $@ $< -lshell32

# --- unit tests (GoogleTest): the core objects above with the tests of tests/launcher/unit ---
# The link depends on the list of objects, so that a test source added or deleted relinks it.
# The runner (main.cpp there) gives every test a time limit.
L_UNIT_SRC := $(sort $(wildcard $(ROOT)/tests/launcher/unit/*.cpp))
L_UNIT_OBJS := $(patsubst $(ROOT)/tests/launcher/unit/%.cpp,$(L_OBJ)/unit/%.o,$(L_UNIT_SRC))
L_UNIT := $(BUILD)/launcher/launcher_unit
$(call track,launcher-unit.list,$(L_N_CORE) $(L_UNIT_OBJS))
launcher-unit: $(L_UNIT)
$(L_OBJ)/unit/%.o: $(ROOT)/tests/launcher/unit/%.cpp | $(SETUP_STAMP)
	@mkdir -p $(@D)
	$(call say,CXX,unit/$*.o)$(CXX_NATIVE) $(L_CXXFLAGS) $(L_DEPFLAGS) -MF $(@:.o=.d) -MT $@ -c $< -o $@.$$$$ && mv $@.$$$$ $@
$(L_UNIT): $(L_N_CORE) $(L_UNIT_OBJS) $(SITE_GEN)/launcher-unit.list
	@mkdir -p $(@D)
	$(call say,LINK,$@)$(CXX_NATIVE) -o $@.tmp $(filter %.o,$^) -lgtest -pthread -lz
	@mv $@.tmp $@

-include $(wildcard $(L_OBJ)/native/*.d $(L_OBJ)/windows/*.d $(L_OBJ)/unit/*.d)

# The launcher, native and Windows.
native: site
	@echo "native: not built yet"; exit 1
windows: site
	@echo "windows: not built yet"; exit 1

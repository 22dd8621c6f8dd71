# The served tree build/site/ (owned by the build pipeline).
site: setup
	@echo "site: not built yet"; exit 1

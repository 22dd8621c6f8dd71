# PNGs of every screen into build/screenshots/: each script in tests/screenshots/ writes its own.
screenshots: site native
	@mkdir -p $(BUILD)/screenshots
	@set -e; for s in tests/screenshots/*.mjs; do [ -f "$$s" ] || continue; echo "screenshots: $$s"; node "$$s"; done

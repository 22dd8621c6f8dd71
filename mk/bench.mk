# Benchmarks.
bench: site
	@echo "bench: not built yet"

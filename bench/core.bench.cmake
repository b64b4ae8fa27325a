ls_bench(bench_core bench/core/CoreBench.cpp)

ls_bench(bench_world bench/world/RoadBench.cpp)

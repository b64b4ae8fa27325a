ls_bench(bench_scene bench/scene/SceneBench.cpp)

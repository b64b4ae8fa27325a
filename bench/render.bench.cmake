ls_bench(bench_render bench/render/RenderBench.cpp)

ls_bench(bench_autoplay bench/run/AutoplayBench.cpp)
target_link_libraries(bench_autoplay PRIVATE ls_app)

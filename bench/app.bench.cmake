ls_bench(bench_framecap bench/app/FrameCapBench.cpp)
target_link_libraries(bench_framecap PRIVATE ls_app)

ls_bench(bench_autoplay bench/run/AutoplayBench.cpp)
target_link_libraries(bench_autoplay PRIVATE ls_app)
ls_bench(bench_store_lock bench/run/StoreLockBench.cpp)
target_link_libraries(bench_store_lock PRIVATE ls_app SQLite::SQLite3)

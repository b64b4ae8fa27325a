ls_bench(bench_autoplay bench/run/AutoplayBench.cpp)
target_link_libraries(bench_autoplay PRIVATE ls_app)
ls_bench(bench_store_lock bench/run/StoreLockBench.cpp)
target_link_libraries(bench_store_lock PRIVATE ls_app SQLite::SQLite3)
# Not a timed benchmark: one bot's ride of one scene (bench/bots.py runs the table).
add_executable(bench_bot_rides bench/run/BotRides.cpp)
target_compile_options(bench_bot_rides PRIVATE ${LS_WARNINGS})
target_link_libraries(bench_bot_rides PRIVATE ls_app ls_game ls_platform)

ls_bench(bench_physics bench/physics/PhysicsBench.cpp)

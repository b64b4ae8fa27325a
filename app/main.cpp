// Placeholder entry point until the command line lands.
#include "platform/World.h"

int main() {
    ls::World world;
    for (int k = 0; k < 3; ++k) world.frame(1.0f / 60);
    return 0;
}

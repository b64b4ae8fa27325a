// In a browser page: lets the page (and the tests that drive it) read the running game's values
// by the paths scenarios check (Paths.h), and where an object is seen, through the exported lsWebRead.
#pragma once

namespace ls {

class World;

/// The world lsWebRead reads, for as long as it lives (nullptr: none).
void setWebProbeWorld(World* world);

}  // namespace ls

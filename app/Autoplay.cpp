#include "Autoplay.h"

#include "platform/World.h"

Autoplay::Autoplay(ls::World& world) : world_(world) {}
void Autoplay::beforeFrame() { ++frames_; }
std::string Autoplay::summary() const { return "autoplay: " + std::to_string(frames_) + " frames"; }

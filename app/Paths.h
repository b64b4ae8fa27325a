// Reading and writing the running game by path, for scenario scripts and --dump:
//   Object/Child:Component.field.field   fields, following object and component references
//   Object/Child.active                   object properties (active, activeSelf, name, tag, layer, position…)
//   //name                                an object anywhere by name
//   Component::staticField(.field…)       a registered static field
//   store:key   scene.index   scene.name   time.timeScale   time.fixedDeltaTime   time.frameCount
//   count:tag=trafficCar   count:name=Coin  live active objects
//   input.acceleration   input.mousePosition   app.quitRequested
//   screen.texts                          every text drawn now (DrawnTexts.h), as a list
//   …:Component.enabled   …:AudioSource.isPlaying / playedClips   …:MeshRenderer.ownMaterial.texture
//   …position.x (one coordinate of a vector, r g b a of a colour)
// A list element is written field[2].
#pragma once

#include "platform/Value.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ls {

class World;

struct PathResult {
    bool ok = false;
    Value value;
    std::string error;  // why the path names nothing, when !ok
};

PathResult readPath(World& world, const std::string& path);
/// Sets what `path` names; false with a reason when it names nothing or cannot take the value.
bool writePath(World& world, const std::string& path, const Value& value, std::string& error);
/// Calls `PATH.operation` with an argument: on one component (Object:Component.op, Class::Static.op)
/// or, for an object path, on every component of the object that has it.
bool callPath(World& world, const std::string& pathDotOperation, const Value& arg, std::string& error);

/// The screen point (pixels, origin bottom left) where `objectPath` is seen: the centre of its
/// RectTransform's rectangle, or its collider's centre (else its position) through the enabled camera
/// of highest depth that draws the object's layer.
bool screenPointOf(World& world, const std::string& objectPath, vec2& out, std::string& error);

Value jsonToValue(const nlohmann::json& j);
nlohmann::json valueToJson(const Value& v);

}  // namespace ls
